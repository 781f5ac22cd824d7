#include "ContrastRatio.h"
#include "TestRunner.h"

#include "core/ThemeRegistry.h"
#include "core/VeloraElement.h"
#include "date_time/DatePicker.h"
#include "date_time/PickerFlyout_p.h"
#include "date_time/TimePicker.h"

#include <QtGui/QImage>
#include <QtTest/QTest>

using velora::VeloraElement;
using velora::date_time::DatePicker;
using velora::date_time::PickerFlyout;
using velora::date_time::TimePicker;

class PickerFlyoutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        velora::ThemeRegistry::instance().resetToDefaults();
        VeloraElement::setTheme(VeloraElement::Theme::Light);
    }

    void cardSidesRunAlongTheWheels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("theme");
        const std::pair<const char *, VeloraElement::Theme> themes[] = {
            { "light", VeloraElement::Theme::Light },
            { "dark", VeloraElement::Theme::Dark },
            { "high contrast", VeloraElement::Theme::HighContrast },
        };
        for (const char *kind : { "date", "time" }) {
            for (const auto &[name, theme] : themes)
                QTest::addRow("%s, %s", kind, name) << QString::fromLatin1(kind) << int(theme);
        }
    }

    // The wheels paint their own layer up to the card's sides; the card's border must still frame them,
    // as it frames the rest of the card (in a high-contrast theme it is all that outlines the card).
    void cardSidesRunAlongTheWheels()
    {
        QFETCH(QString, kind);
        QFETCH(int, theme);
        VeloraElement::setTheme(VeloraElement::Theme(theme));
        QWidget window;
        window.resize(600, 500);
        QWidget *picker = nullptr;
        if (kind == QLatin1String("date")) {
            auto *date = new DatePicker(&window);
            date->setSelectedDate(QDate(2024, 3, 8));
            picker = date;
        } else {
            auto *time = new TimePicker(&window);
            time->setSelectedTime(QTime(8, 30));
            picker = time;
        }
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        picker->setGeometry(20, 200, 300, 32);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QMetaObject::invokeMethod(picker, "openPicker");
        PickerFlyout *flyout = nullptr;
        for (QWidget *child : window.findChildren<QWidget *>()) {
            if ((flyout = dynamic_cast<PickerFlyout *>(child)))
                break;
        }
        QVERIFY(flyout);
        QTRY_VERIFY(flyout->isVisible());

        const QImage image = flyout->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QRect card = QRect(QPoint(), flyout->size()).adjusted(16, 16, -16, -16);
        const QWidget *panel = flyout->panel();
        const auto sample = [&](int x, int y) { return image.pixelColor(QPointF(x * ratio, y * ratio).toPoint()); };
        // Beside the action buttons nothing covers the card's border: that is how it looks.
        const int belowWheels = card.bottom() - 12;
        const int alongWheels = card.top() + panel->height() / 3;
        const QColor border = sample(card.left(), belowWheels);
        QVERIFY(border != sample(card.left() + 3, belowWheels));
        // Along the wheels the border lies over the wheels' own layer, so it is compared with that layer:
        // it stands out from it as much as beside the buttons it stands out from the card.
        const QColor layer = flyout->themeColorsRef().bgLayer;
        for (const int x : { card.left(), card.right() }) {
            const QColor along = sample(x, alongWheels);
            const QColor inside = sample(x == card.left() ? x + 3 : x - 3, alongWheels);
            QVERIFY2(along != inside, qPrintable(along.name(QColor::HexArgb)));
            QCOMPARE(along.rgb(), zuzezuza::test::over(flyout->themeColorsRef().strokeDefault, inside).rgb());
        }
        if (theme == int(VeloraElement::Theme::HighContrast)) {
            QVERIFY(zuzezuza::test::contrastRatio(sample(card.left(), alongWheels), layer, layer) >= 3.0);
        }
    }
};

ZUZEZUZA_TEST(PickerFlyoutTest);

#include "tst_pickerflyout.moc"
