// A small application in C++: the library's window, a navigation frame with a page of controls and a
// settings page, and glyph icons in the pane. Built against the build tree by the project's own build
// and against an install as any application is (see CMakeLists.txt).
#include "GlyphIcon.h"
#include "NavigationFrame.h"

#include <zuzezuza/basicinput/Button.h>
#include <zuzezuza/basicinput/CheckBox.h>
#include <zuzezuza/basicinput/RadioButton.h>
#include <zuzezuza/basicinput/Slider.h>
#include <zuzezuza/basicinput/ToggleSwitch.h>
#include <zuzezuza/core/MotionPolicy.h>
#include <zuzezuza/core/Resources.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/textfields/Label.h>
#include <zuzezuza/textfields/LineEdit.h>
#include <zuzezuza/windowing/Window.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QVBoxLayout>

using namespace velora;

namespace {

// Builds a page that has no parent yet, with its heading in place. The caller's layout pointer is
// set to the page's layout, so further rows land below the heading.
QWidget *page(const QString &title, QVBoxLayout *&layout)
{
    auto *widget = new QWidget;
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    auto *heading = new textfields::Label(title);
    heading->setVeloraTypography(Typography::FontRole::Title);
    layout->addWidget(heading);
    return widget;
}

QWidget *controlsPage()
{
    QVBoxLayout *layout = nullptr;
    QWidget *widget = page(QStringLiteral("Controls"), layout);

    auto *greeting = new textfields::Label(QStringLiteral("Hello"));
    auto *name = new textfields::LineEdit;
    name->setPlaceholderText(QStringLiteral("Your name"));
    name->setAccessibleName(QStringLiteral("Your name"));
    auto *greet = new basicinput::Button(QStringLiteral("Greet"));
    greet->setVeloraStyle(basicinput::Button::Accent);
    greet->setVeloraLayout(basicinput::Button::IconBefore);
    greet->setIconGlyph(QStringLiteral("ic_velora_person_20_regular"));
    // The label is the connection's context, so the lambda cannot run once the label is gone. A
    // name of blanks only is trimmed to nothing and greets "world"; " Ann " gives "Hello, Ann".
    QObject::connect(greet, &basicinput::Button::clicked, greeting, [greeting, name] {
        const QString who = name->text().trimmed();
        greeting->setText(QStringLiteral("Hello, %1").arg(who.isEmpty() ? QStringLiteral("world") : who));
    });
    auto *volume = new basicinput::Slider(Qt::Horizontal);
    volume->setRange(0, 100);
    volume->setValue(40);
    volume->setAccessibleName(QStringLiteral("Volume"));
    auto *notify = new basicinput::CheckBox(QStringLiteral("Notify me"));

    // The casts give the braced list one element type, which the loop needs. AlignLeft keeps each
    // control at its own width instead of stretching it across the page.
    for (QWidget *control : { static_cast<QWidget *>(greeting), static_cast<QWidget *>(name),
             static_cast<QWidget *>(greet), static_cast<QWidget *>(volume), static_cast<QWidget *>(notify) })
        layout->addWidget(control, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return widget;
}

// Both settings take effect at once and for the whole application. The controls read the current
// state only while the page is built; a later change made elsewhere does not move them.
QWidget *settingsPage()
{
    QVBoxLayout *layout = nullptr;
    QWidget *widget = page(QStringLiteral("Settings"), layout);
    layout->addWidget(new textfields::Label(QStringLiteral("Theme")));
    // Makes the choices exclusive. The group is a child of the page and goes with it.
    auto *themes = new QButtonGroup(widget);
    const QList<std::pair<QString, VeloraElement::Theme>> choices {
        { QStringLiteral("Light"), VeloraElement::Theme::Light },
        { QStringLiteral("Dark"), VeloraElement::Theme::Dark },
        { QStringLiteral("High contrast"), VeloraElement::Theme::HighContrast },
    };
    for (const auto &[text, theme] : choices) {
        auto *choice = new basicinput::RadioButton(text);
        // Checked before the connection below exists, so showing the current theme does not set it
        // again.
        choice->setChecked(theme == VeloraElement::currentTheme());
        themes->addButton(choice);
        layout->addWidget(choice);
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const VeloraElement::Theme chosen = theme;
        QObject::connect(choice, &basicinput::RadioButton::toggled, choice, [chosen](bool checked) {
            // A switch from Light to Dark toggles two buttons, Light off and Dark on; only the one
            // going on may set the theme.
            if (checked)
                VeloraElement::setTheme(chosen);
        });
    }
    auto *motion = new basicinput::ToggleSwitch;
    motion->setOnContent(QStringLiteral("Animations on"));
    motion->setOffContent(QStringLiteral("Animations off"));
    motion->setAccessibleName(QStringLiteral("Animations"));
    // Every mode but Disabled shows as on. Set before the connection, so building the page leaves
    // the mode alone; a user who turns the switch off and on again ends at Full.
    motion->setIsOn(MotionPolicy::instance().mode() != MotionPolicy::Disabled);
    QObject::connect(motion, &basicinput::ToggleSwitch::toggled, motion, [](bool on) {
        MotionPolicy::instance().setMode(on ? MotionPolicy::Full : MotionPolicy::Disabled);
    });
    layout->addWidget(motion);
    layout->addStretch(1);
    return widget;
}

} // namespace

int main(int argc, char *argv[])
{
    prepareHighDpiApplication(); // before the QApplication exists
    QApplication app(argc, argv);
    // Qt's font database needs the application object, so this follows it, and it comes before the
    // first widget that draws a glyph.
    initializeResources(); // registers the embedded fonts once

    // The pages are created here, as arguments, so the application must already exist. The list's
    // order is the order in the pane, and the first place is the one shown at start.
    auto *frame = new NavigationFrame({
        { QStringLiteral("ic_velora_apps_20_regular"), QStringLiteral("Controls"), controlsPage() },
        { QStringLiteral("ic_velora_settings_20_regular"), QStringLiteral("Settings"), settingsPage() },
    });

    // Declared after the application and so destroyed before it: widgets must not outlive the
    // QApplication.
    windowing::Window window; // takes the content as its child
    window.setContentWidget(frame);
    window.setWindowTitle(QStringLiteral("ZuzezuZa in C++"));
    window.resize(1100, 680);
    window.show();
    return app.exec();
}
