/*
 * Shows a panel that takes dropped local files and offers a button to ask for them instead. Texts,
 * the error and the drag state are stored in the private object; updatePresentation() pushes them
 * to the child widgets, the accessible texts and the layout, and transitionToState() moves the
 * hover, drag and error progress values that painting reads. A drag is checked on entry, kept as
 * the accepted list, and checked again on the drop before filesDropped is emitted. Announcements
 * and signals can run code that destroys the zone, so the helpers that make them return false in
 * that case and their callers must then stop touching it. build() has to run before the other
 * helpers.
 */
#include "basicinput/FileDropZone.h"

#include "basicinput/Button.h"
#include "basicinput/FileDropZone_p.h"
#include "core/FontIcon.h"
#include "core/KeyboardFocus_p.h"
#include "core/MotionPolicy.h"
#include "core/Painting_p.h"
#include "core/TextGrowth_p.h"
#include "core/Typography.h"
#include "textfields/Label.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMimeData>
#include <QtCore/QVariantAnimation>
#include <QtGui/QAccessible>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace velora::basicinput {

namespace {

constexpr int kPlateSize = 56;
constexpr int kPlateRadius = 12;
constexpr int kIconSize = 24;
// The height at normal text size. The offsets 64 and 52 in contentHeight() include it, so they
// must change together.
constexpr int kButtonHeight = 36;
constexpr int kMinimumWidth = 240;
constexpr int kMinimumHeight = 288;
constexpr int kPreferredWidth = 640;
constexpr int kTransitionMs = 200;
constexpr double kPlateRise = 3.0;

// Looks at every action the source allows, not the one it proposes: a drag that proposes a move
// but also permits a copy is accepted, and the handlers then set the copy action.
bool offersCopy(const QDropEvent *event)
{
    return event->possibleActions().testFlag(Qt::CopyAction);
}

void setUpLabel(textfields::Label *label, const char *name, Typography::FontRole role)
{
    label->setObjectName(QString::fromLatin1(name));
    // Titles and error messages come from the application and are shown literally, so markup in
    // them is not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setTextElideMode(Qt::ElideNone);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setVeloraTypography(role);
    // The labels cover part of the panel; mouse events pass through them to the zone.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Replaces the primary text colour in all three themes, so the error text is critical whichever
// theme is active. The alpha goes last: an opaque (196, 43, 28) becomes "#C42B1CFF", whereas
// QColor's own notation puts alpha first.
QJsonObject criticalTextOverrides(const QColor &critical)
{
    const QString hex = QString::asprintf(
        "#%02X%02X%02X%02X", critical.red(), critical.green(), critical.blue(), critical.alpha());
    const QJsonObject tokens { { QStringLiteral("textPrimary"), hex } };
    return QJsonObject { { QStringLiteral("light"), tokens }, { QStringLiteral("dark"), tokens },
        { QStringLiteral("contrast"), tokens } };
}

} // namespace

namespace detail {

bool allLocalFiles(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return false;
    // toLocalFile() is the host (as a UNC prefix) and the path; testing the parts spares building it for
    // every URL of a large drag. The path is read as stored (PrettyDecoded): decoding never empties a
    // path, and skipping it spares a scan of every path.
    return std::all_of(urls.cbegin(), urls.cend(), [](const QUrl &url) {
        return url.isLocalFile() && url.isValid()
            && !(url.path(QUrl::PrettyDecoded).isEmpty() && url.host(QUrl::PrettyDecoded).isEmpty());
    });
}

// Order counts: the same files in another order are reported as different, and dropEvent() then
// validates the list in full.
bool sameUrls(const QList<QUrl> &a, const QList<QUrl> &b)
{
    if (a.size() != b.size())
        return false;
    // Lists taken from one drag share their URL objects: identity settles most pairs without comparing
    // every component. data_ptr() is only read.
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QUrl &x = a.at(i);
        const QUrl &y = b.at(i);
        if (const_cast<QUrl &>(x).data_ptr() != const_cast<QUrl &>(y).data_ptr() && x != y)
            return false;
    }
    return true;
}

// All or nothing: one URL that is not a local file makes the result empty, so callers treat an
// empty list as a drag to refuse.
QList<QUrl> localFileUrls(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasUrls())
        return {};
    QList<QUrl> urls = mimeData->urls();
    return allLocalFiles(urls) ? urls : QList<QUrl>();
}

int fileDropZoneSide(int width)
{
    // A width of 399 gets margins of 24, a width of 400 gets 32.
    return width < 400 ? 24 : 32;
}

int fileDropZoneTextWidth(int width)
{
    // A width of 640 leaves 576 for text; a width of 40 would leave -8 and yields 1. The
    // subtraction is done in 64 bits so that an extreme negative width cannot overflow.
    return int(std::max<qint64>(1, qint64(width) - 2 * fileDropZoneSide(width)));
}

// Mixes all four channels linearly, alpha included: t = 0 gives a and t = 1 gives b. A channel
// going from 0.2 to 0.6 is 0.3 at t = 0.25. Keep t within 0 to 1, or a channel can leave the range
// QColor accepts.
QColor blendColor(const QColor &a, const QColor &b, double t)
{
    const auto mix = [t](float x, float y) { return x + (y - x) * float(t); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
        mix(a.alphaF(), b.alphaF()));
}

} // namespace detail

FileDropZonePrivate::FileDropZonePrivate(FileDropZone *owner)
    : q(owner)
{ }

// Runs once, from the constructor. The parts are QObject children of the zone, but the application
// can still delete or reparent them, so the other methods test each pointer before using it.
void FileDropZonePrivate::build()
{
    title = FileDropZone::tr("Drop files here");
    description = FileDropZone::tr("or choose files from your computer");
    browseText = FileDropZone::tr("Choose files");

    auto *plateIcon = new FontIcon(Typography::Icons::Upload, q);
    plateIcon->setIconSize(kIconSize);
    plateIcon->setFixedSize(kIconSize, kIconSize);
    icon = plateIcon;

    const auto makeLabel = [this](const char *name, Typography::FontRole role) {
        auto *label = new textfields::Label(q);
        setUpLabel(label, name, role);
        return label;
    };
    titleLabel = makeLabel("FileDropZoneTitle", Typography::FontRole::Subtitle);
    descriptionLabel = makeLabel("FileDropZoneDescription", Typography::FontRole::Body);
    hintLabel = makeLabel("FileDropZoneHint", Typography::FontRole::Caption);

    auto *button = new Button(browseText, q);
    button->setObjectName(QStringLiteral("FileDropZoneBrowse"));
    button->setVeloraStyle(Button::Accent);
    button->setFixedHeight(kButtonHeight);
    button->setFocusPolicy(Qt::StrongFocus);
    // The focus ring is drawn around the whole panel in paintEvent(), so the button does not draw
    // its own.
    button->setFocusVisual(false);
    button->installEventFilter(q);
    // The zone takes no focus itself; setting focus on it moves to the button.
    q->setFocusProxy(button);
    browseButton = button;
    // The zone only asks: the application opens the file dialog in answer to browseRequested.
    QObject::connect(button, &QAbstractButton::clicked, q, [this] {
        if (q->isEnabled() && !dragActive)
            Q_EMIT q->browseRequested();
    });

    // Created last, because onThemeUpdated() and changeEvent() read a null stateAnimation as a
    // sign that the parts are not built yet.
    stateAnimation = new QVariantAnimation(q);
    stateAnimation->setObjectName(QStringLiteral("FileDropZoneStateTransition"));
    stateAnimation->setEasingCurve(q->themeAnimation().decelerate);
    QObject::connect(stateAnimation, &QVariantAnimation::valueChanged, q,
        [this](const QVariant &value) { applyProgress(value.toDouble()); });
    // The last value may land a rounding step off the targets; the end is exact.
    QObject::connect(stateAnimation, &QAbstractAnimation::finished, q, [this] { applyProgress(1.0); });
}

QString FileDropZonePrivate::releaseText() const
{
    if (fileCount == 1)
        return FileDropZone::tr("Release to add 1 file");
    return FileDropZone::tr("Release to add %1 files").arg(fileCount);
}

QString FileDropZonePrivate::titleText() const
{
    return dragActive ? releaseText() : title;
}

// A drag hides the error without clearing it, so the message returns when the drag leaves.
QString FileDropZonePrivate::descriptionText() const
{
    return !dragActive && !errorMessage.isEmpty() ? errorMessage : description;
}

int FileDropZonePrivate::labelHeight(const textfields::Label *label, int width) const
{
    if (!label || label->text().isEmpty())
        return 0;
    // A label with text gets at least one line of its font, even if heightForWidth() reports less
    // or has no answer.
    return std::max(label->heightForWidth(std::max(1, width)), QFontMetrics(label->font()).height());
}

int FileDropZonePrivate::buttonHeight() const
{
    return velora::detail::grownHeight(kButtonHeight, *q, Typography::FontRole::Body);
}

// Must add up to the same column that layoutContent() places. The title starts 72 below the top,
// 56 of plate and 16 of gap; a description adds a gap of 4, making 76. The button takes 16 of gap
// and 36 of height, making 52, and a hint adds another 12, making 64. With heights of 28, 20 and
// 16 for title, description and hint, the total is 28 + 96 + 80 = 204.
int FileDropZonePrivate::contentHeight(int width) const
{
    const int textWidth = detail::fileDropZoneTextWidth(width);
    // A label the application took or deleted leaves the room of an empty one.
    const auto shows = [](const textfields::Label *label) { return label && !label->text().isEmpty(); };
    int height = labelHeight(titleLabel, textWidth);
    height += shows(descriptionLabel) ? labelHeight(descriptionLabel, textWidth) + 76 : 72;
    // The button grows with its text at larger font scales, and the column with it.
    const int buttonGrowth = buttonHeight() - kButtonHeight;
    height += (shows(hintLabel) ? labelHeight(hintLabel, textWidth) + 64 : 52) + buttonGrowth;
    return height;
}

void FileDropZonePrivate::layoutContent()
{
    const int w = q->width();
    const int h = q->height();
    const int side = detail::fileDropZoneSide(w);
    const int textWidth = detail::fileDropZoneTextWidth(w);
    // Centres the column but never lets it rise into the margin, so content that is too tall runs
    // over at the bottom. In a zone of 640 by 288 with content of 204, top is 42.
    const int top = std::max((h - contentHeight(w)) / 2, side);

    iconFrame = QRect((w - kPlateSize) / 2, top, kPlateSize, kPlateSize);
    // Without its title the column starts where the title would have ended.
    const QRect titleRect(side, top + 72, textWidth, labelHeight(titleLabel, textWidth));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 here and below. An empty
    // title has height 0 and leaves y at top + 72.
    int y = titleRect.bottom() + 1;
    if (textfields::Label *label = titleLabel) {
        label->setGeometry(titleRect);
        // The geometry is read back because size limits on the label can change what was asked
        // for; the next part follows the real edge.
        y = label->geometry().bottom() + 1;
    }
    if (textfields::Label *label = descriptionLabel; label && !label->text().isEmpty()) {
        label->setGeometry(side, y + 4, textWidth, labelHeight(label, textWidth));
        y = label->geometry().bottom() + 1;
    }
    if (Button *button = browseButton) {
        const int buttonWidth = std::min(button->sizeHint().width() + 8, textWidth);
        // The fixed height has to change before setGeometry(), which would otherwise be held to
        // the previous one.
        button->setFixedHeight(buttonHeight());
        button->setGeometry(int(std::floor((w - buttonWidth) / 2.0)), y + 16, buttonWidth, buttonHeight());
    }
    // The 64 already holds a button of 36, so only its growth is added: with a button of 44 the
    // hint starts at y + 72, still 12 below it.
    if (textfields::Label *label = hintLabel; label && !label->text().isEmpty())
        label->setGeometry(
            side, y + 64 + buttonHeight() - kButtonHeight, textWidth, labelHeight(label, textWidth));
    // The plate may have moved, and the icon widget is positioned from iconFrame there.
    applyVisualState();
}

// Call this after any change to the texts, the error, the drag or the enabled state. The labels
// get their texts before layoutContent() runs, since their heights are measured from them, and
// updateGeometry() follows because heightForWidth() may now give another answer.
void FileDropZonePrivate::updatePresentation()
{
    const bool showError = !dragActive && !errorMessage.isEmpty();
    const bool enabled = q->isEnabled();

    using Role = textfields::Label::TextColorRole;
    const VeloraElement::Colors &colors = q->themeColorsRef();
    if (textfields::Label *label = titleLabel) {
        label->setText(titleText());
        label->setTextColorRole(enabled ? Role::Primary : Role::Disabled);
    }
    if (textfields::Label *label = descriptionLabel) {
        const QString text = descriptionText();
        label->setText(text);
        label->setVisible(!text.isEmpty());
        label->setTextColorRole(enabled ? (showError ? Role::Primary : Role::Secondary) : Role::Disabled);
        // The error uses the Primary role because the override redefines that colour. The empty
        // object removes the override once the error is hidden.
        label->setThemeOverrides(showError ? criticalTextOverrides(colors.systemCritical) : QJsonObject());
    }
    if (textfields::Label *label = hintLabel) {
        label->setText(hintText);
        label->setVisible(!hintText.isEmpty());
        label->setTextColorRole(enabled ? Role::Secondary : Role::Disabled);
    }
    if (Button *button = browseButton) {
        button->setText(browseText);
        button->setEnabled(enabled && !dragActive);
    }
    if (FontIcon *plateIcon = icon) {
        plateIcon->setGlyph(showError ? Typography::Icons::ErrorIcon : Typography::Icons::Upload);
        plateIcon->setColor(
            !enabled ? colors.textDisabled : (showError ? colors.systemCritical : colors.textAccentPrimary));
    }

    updateAccessibleText();
    layoutContent();
    q->updateGeometry();
    q->update();
}

// The last text generated here tells the zone's own value from the application's. If the
// application sets the name "Photos", it matches neither the empty string nor lastAccessibleName
// and is kept; setting it back to empty lets the next update fill it again.
void FileDropZonePrivate::updateAccessibleText()
{
    // Texts the application set itself stay; ours follow what is shown.
    const QString name = titleText();
    const QString currentName = q->accessibleName();
    if (currentName.isEmpty() || currentName == lastAccessibleName)
        q->setAccessibleName(name);
    // Recorded even when the application's name was kept, so the comparison is made with the
    // newest generated text.
    lastAccessibleName = name;

    QStringList parts;
    if (const QString description = descriptionText(); !description.isEmpty())
        parts.append(description);
    if (!hintText.isEmpty())
        parts.append(hintText);
    const QString accessibleDescription = parts.join(QLatin1Char('\n'));
    const QString currentDescription = q->accessibleDescription();
    if (currentDescription.isEmpty() || currentDescription == lastAccessibleDescription)
        q->setAccessibleDescription(accessibleDescription);
    lastAccessibleDescription = accessibleDescription;
}

void FileDropZonePrivate::transitionToState(bool animate)
{
    // Stopping halfway leaves the three progress values where they are, and that is where a new
    // run begins.
    stateAnimation->stop();

    const bool hasError = !errorMessage.isEmpty();
    // A disabled zone shows neither hover nor drag, but it keeps its error state.
    if (!q->isEnabled()) {
        targetHover = 0.0;
        targetDrag = 0.0;
        targetError = (hasError && !dragActive) ? 1.0 : 0.0;
    } else {
        targetHover = hovered ? 1.0 : 0.0;
        targetDrag = dragActive ? 1.0 : 0.0;
        targetError = (!dragActive && hasError) ? 1.0 : 0.0;
    }

    const bool canAnimate = animate && q->isVisible() && q->isEnabled()
        && q->effectiveTheme() != VeloraElement::Theme::HighContrast;
    if (canAnimate) {
        // Exact comparison works because a finished run assigns the targets themselves.
        if (hoverProgress == targetHover && dragProgress == targetDrag && errorProgress == targetError)
            return;
        // Starting from the current values avoids a jump when a transition is reversed: a hover
        // left at 0.4 goes from 0.4 to 0 and does not first snap to 1.
        startHover = hoverProgress;
        startDrag = dragProgress;
        startError = errorProgress;
        stateAnimation->setEasingCurve(q->themeAnimation().decelerate);
        stateAnimation->setStartValue(0.0);
        stateAnimation->setEndValue(1.0);
        velora::detail::startMotionTransition(
            stateAnimation, kTransitionMs, true, QAbstractAnimation::KeepWhenStopped);
        return;
    }

    hoverProgress = targetHover;
    dragProgress = targetDrag;
    errorProgress = targetError;
    applyVisualState();
}

// One clock drives all three values, each between its own start and target. With a start of 0.4, a
// target of 0 and t = 0.5, the result is 0.2.
void FileDropZonePrivate::applyProgress(double t)
{
    if (t >= 1.0) {
        hoverProgress = targetHover;
        dragProgress = targetDrag;
        errorProgress = targetError;
    } else {
        hoverProgress = startHover + (targetHover - startHover) * t;
        dragProgress = startDrag + (targetDrag - startDrag) * t;
        errorProgress = startError + (targetError - startError) * t;
    }
    applyVisualState();
}

void FileDropZonePrivate::applyVisualState()
{
    // The icon is a child widget and moves in whole pixels. With the plate at (292, 42) it rests
    // at (308, 58), inset by (56 - 24) / 2 = 16, and reaches y 55 during a drag.
    if (FontIcon *plateIcon = icon) {
        plateIcon->move(iconFrame.x() + (kPlateSize - kIconSize) / 2,
            iconFrame.y() + (kPlateSize - kIconSize) / 2 - int(std::lround(kPlateRise * dragProgress)));
    }
    // The button's content fades out as the drag state fades in.
    if (Button *button = browseButton)
        button->setContentOpacity(1.0 - dragProgress);
    q->update();
}

// Returns false if the zone was destroyed while assistive technology handled the event; the caller
// must then return without using any member.
bool FileDropZonePrivate::announce(const QString &message)
{
    QPointer<FileDropZone> guard(q);
    QAccessibleAnnouncementEvent event(q, message);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
    return !guard.isNull();
}

// Returns whether the zone still exists, not whether anything changed. A new count during an
// active drag updates and announces the prompt, but dragActiveChanged is emitted only when the
// flag itself flips.
bool FileDropZonePrivate::setDragActive(bool active, int count)
{
    if (active == dragActive && count == fileCount)
        return true;
    const bool changed = active != dragActive;
    // Ending a drag drops the accepted list, so dropEvent() has to compare against it before it
    // calls this.
    if (!active)
        acceptedUrls.clear();
    fileCount = count;
    dragActive = active;
    // The new state is in place before the announcement and the signal, so their listeners read
    // consistent values.
    updatePresentation();
    transitionToState(true);

    // This object dies with the zone, so the code after the callbacks relies on locals to find out
    // whether it may go on.
    FileDropZone *const zone = q;
    QPointer<FileDropZone> guard(zone);
    if (active) {
        const QString prompt = titleText();
        if (!prompt.isEmpty() && !announce(prompt))
            return false;
    }
    if (changed) {
        Q_EMIT zone->dragActiveChanged(active);
        if (!guard)
            return false;
    }
    return true;
}

// Clears hover and drag at once when the zone is hidden or disabled or its window is deactivated.
// Returns false if the zone was destroyed on the way.
bool FileDropZonePrivate::resetInteraction()
{
    hovered = false;
    if (!setDragActive(false, 0))
        return false;
    // setDragActive() may have started an animation, or returned early with the hover still shown;
    // jumping to the targets settles both.
    transitionToState(false);
    return true;
}

FileDropZone::FileDropZone(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<FileDropZonePrivate>(this))
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Wrapped text makes the height depend on the width; without this flag layouts would not ask
    // heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    d_ptr->build();
    d_ptr->updatePresentation();
}

FileDropZone::~FileDropZone() = default;

QString FileDropZone::title() const
{
    return d_ptr->title;
}

// All the text setters follow this order: store, present, transition, and notify last, when
// listeners can already read the new state. During a drag the release prompt stays in place and
// the new title appears afterwards.
void FileDropZone::setTitle(const QString &title)
{
    if (d_ptr->title == title)
        return;
    d_ptr->title = title;
    d_ptr->updatePresentation();
    d_ptr->transitionToState(true);
    Q_EMIT titleChanged(d_ptr->title);
}

QString FileDropZone::description() const
{
    return d_ptr->description;
}

void FileDropZone::setDescription(const QString &description)
{
    if (d_ptr->description == description)
        return;
    d_ptr->description = description;
    d_ptr->updatePresentation();
    d_ptr->transitionToState(true);
    Q_EMIT descriptionChanged(d_ptr->description);
}

QString FileDropZone::hintText() const
{
    return d_ptr->hintText;
}

void FileDropZone::setHintText(const QString &text)
{
    if (d_ptr->hintText == text)
        return;
    d_ptr->hintText = text;
    d_ptr->updatePresentation();
    d_ptr->transitionToState(true);
    Q_EMIT hintTextChanged(d_ptr->hintText);
}

QString FileDropZone::browseText() const
{
    return d_ptr->browseText;
}

void FileDropZone::setBrowseText(const QString &text)
{
    if (d_ptr->browseText == text)
        return;
    d_ptr->browseText = text;
    d_ptr->updatePresentation();
    d_ptr->transitionToState(true);
    Q_EMIT browseTextChanged(d_ptr->browseText);
}

QString FileDropZone::errorMessage() const
{
    return d_ptr->errorMessage;
}

void FileDropZone::setErrorMessage(const QString &message)
{
    if (d_ptr->errorMessage == message)
        return;
    d_ptr->errorMessage = message;
    d_ptr->updatePresentation();
    d_ptr->transitionToState(true);
    // Only a visible zone announces a message, and clearing one is silent. If the announcement
    // destroyed the zone, there is no sender left for the signal.
    if (isVisible() && !message.isEmpty() && !d_ptr->announce(message))
        return;
    Q_EMIT errorMessageChanged(message);
}

void FileDropZone::clearError()
{
    setErrorMessage(QString());
}

bool FileDropZone::isDragActive() const
{
    return d_ptr->dragActive;
}

QSize FileDropZone::sizeHint() const
{
    return QSize(kPreferredWidth, heightForWidth(kPreferredWidth));
}

QSize FileDropZone::minimumSizeHint() const
{
    return QSize(kMinimumWidth, kMinimumHeight);
}

int FileDropZone::heightForWidth(int width) const
{
    // With content of 204 at width 640 the sum is 204 + 2 * 32 = 268, so the minimum of 288
    // applies.
    return std::max(kMinimumHeight, d_ptr->contentHeight(width) + 2 * detail::fileDropZoneSide(width));
}

bool FileDropZone::hasHeightForWidth() const
{
    return true;
}

void FileDropZone::onThemeUpdated()
{
    // Nothing to update before the parts are built.
    if (!d_ptr->stateAnimation)
        return;
    // The parts refresh first, so that updatePresentation() measures them as the new theme leaves
    // them.
    for (textfields::Label *label :
        { d_ptr->titleLabel.get(), d_ptr->descriptionLabel.get(), d_ptr->hintLabel.get() }) {
        if (label)
            label->onThemeUpdated();
    }
    if (Button *button = d_ptr->browseButton)
        button->onThemeUpdated();
    d_ptr->updatePresentation();
    d_ptr->transitionToState(false);
}

bool FileDropZone::event(QEvent *event)
{
    // If the reset destroyed the zone, the event counts as handled and the base class is not
    // called on a dead object.
    if (event->type() == QEvent::WindowDeactivate && !d_ptr->resetInteraction())
        return true;
    return QWidget::event(event);
}

bool FileDropZone::eventFilter(QObject *watched, QEvent *event)
{
    // A button another parent took is no longer the zone's: it neither stands in for the zone's focus
    // nor asks for files.
    if (event->type() == QEvent::ParentChange && watched == d_ptr->browseButton.departed()) {
        // Undoes what build() connected to the button: the filter, the clicked handler and the
        // focus proxy.
        watched->removeEventFilter(this);
        QObject::disconnect(watched, nullptr, this, nullptr);
        if (focusProxy() == watched)
            setFocusProxy(nullptr);
        return false;
    }
    if (watched != d_ptr->browseButton)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    // The zone draws the button's focus: it follows what shows or hides it.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
        update();
        break;
    case QEvent::KeyPress: {
        update();
        auto *key = static_cast<QKeyEvent *>(event);
        // Return and Enter click the button here, and the button does not see the key. Repeats are
        // swallowed as well, so holding the key asks for files once.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && isEnabled()
            && !d_ptr->dragActive) {
            key->accept();
            if (!key->isAutoRepeat())
                static_cast<Button *>(watched)->click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FileDropZone::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    d_ptr->hovered = true;
    d_ptr->transitionToState(true);
}

void FileDropZone::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    d_ptr->hovered = false;
    d_ptr->transitionToState(true);
}

void FileDropZone::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const Colors &colors = themeColorsRef();
    const bool highContrast = effectiveTheme() == Theme::HighContrast;
    const QColor accent = colors.textAccentPrimary;
    const QColor base = colors.bgLayer;
    // In high contrast the tint equals the base, so a drag does not change the panel's fill.
    const QColor tint = highContrast ? base : detail::blendColor(base, accent, 0.045);

    const QColor panelFill = detail::blendColor(base, tint, d_ptr->dragProgress);
    // Hover moves the stroke up to 55 % towards the strong colour, then the drag blends that
    // result into the accent; at full drag hover no longer shows.
    const QColor panelStroke = detail::blendColor(
        detail::blendColor(colors.strokeCard, colors.strokeStrong, 0.55 * d_ptr->hoverProgress), accent,
        d_ptr->dragProgress);
    const double penWidth = highContrast ? 1.5 : 1.0 + 0.5 * d_ptr->dragProgress;
    painter.setPen(QPen(panelStroke, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(panelFill);
    // The inset of 1 keeps the whole stroke inside the widget: even the widest pen, 1.5, reaches
    // only 0.75 beyond the rectangle.
    painter.drawRoundedRect(QRectF(1, 1, width() - 2, height() - 2), kPlateRadius, kPlateRadius);

    // The accent share grows from 8 % to 14 % with the drag, and the error then blends over it.
    // The disabled colour replaces this result, and high contrast replaces both.
    QColor plate = detail::blendColor(detail::blendColor(base, accent, 0.08 + 0.06 * d_ptr->dragProgress),
        colors.systemCriticalBg, d_ptr->errorProgress);
    if (!isEnabled())
        plate = colors.controlDisabled;
    if (highContrast) {
        plate = base;
        painter.setPen(QPen(colors.strokeStrong, 1.0));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(plate);
    painter.drawRoundedRect(
        QRectF(d_ptr->iconFrame.x(), d_ptr->iconFrame.y() - kPlateRise * d_ptr->dragProgress, kPlateSize,
            kPlateSize),
        kPlateRadius, kPlateRadius);

    if (isEnabled() && velora::detail::showsKeyboardFocus(d_ptr->browseButton)) {
        painting::detail::paintFocusIndicator(painter, QRectF(2, 2, width() - 4, height() - 4), 11,
            colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

void FileDropZone::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->layoutContent();
}

void FileDropZone::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = detail::localFileUrls(event->mimeData());
    if (isEnabled() && !urls.isEmpty() && offersCopy(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // Kept so that dropEvent() can recognise the same list and skip validating every URL
        // again.
        d_ptr->acceptedUrls = urls;
        QPointer<FileDropZone> guard(this);
        // A dragActiveChanged handler may destroy, disable or reset the zone, so the acceptance is
        // withdrawn if the drag no longer stands. The alive test comes first because the other two
        // read the zone.
        const bool alive = d_ptr->setDragActive(true, int(urls.size())) && guard;
        if (!alive || !isEnabled() || !d_ptr->dragActive)
            event->ignore();
        return;
    }
    // A refused drag also clears whatever an earlier one left active.
    d_ptr->setDragActive(false, 0);
    event->ignore();
}

void FileDropZone::dragMoveEvent(QDragMoveEvent *event)
{
    // Moves arrive often, so they rely on the check made on entry and do not read the URLs again.
    if (isEnabled() && d_ptr->dragActive && offersCopy(event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FileDropZone::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
    d_ptr->setDragActive(false, 0);
}

void FileDropZone::dropEvent(QDropEvent *event)
{
    // Validity needs the active drag, so it is decided before the reset; the reset still comes before
    // the delivery, so dragActiveChanged(false) precedes filesDropped.
    QList<QUrl> urls;
    if (const QMimeData *data = event->mimeData(); data && data->hasUrls()) {
        urls = data->urls();
        // A list equal to the accepted one was already checked on entry; any other must pass the
        // full check or is emptied, which makes the drop invalid.
        if (!detail::sameUrls(urls, d_ptr->acceptedUrls) && !detail::allLocalFiles(urls))
            urls.clear();
    }
    const bool valid = isEnabled() && d_ptr->dragActive && !urls.isEmpty() && offersCopy(event);
    if (!d_ptr->setDragActive(false, 0)) {
        event->ignore();
        return;
    }
    // Enabled and visible are tested after the reset because a dragActiveChanged handler may have
    // disabled or hidden the zone.
    if (valid && isEnabled() && isVisible()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // The signal carries the local list, as the accepted one is already cleared, and nothing
        // touches the zone afterwards.
        Q_EMIT filesDropped(urls);
        return;
    }
    event->ignore();
}

void FileDropZone::hideEvent(QHideEvent *event)
{
    if (!d_ptr->resetInteraction())
        return;
    QWidget::hideEvent(event);
}

void FileDropZone::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Nothing to update before the parts are built.
    if (!d_ptr->stateAnimation)
        return;
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Disabling ends a running drag first, which can destroy the zone; enabling goes straight
        // to the refresh.
        if (!isEnabled() && !d_ptr->resetInteraction())
            return;
        d_ptr->updatePresentation();
        d_ptr->transitionToState(false);
        break;
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        // Only measurements and positions change here, so the texts and colours are not set again.
        d_ptr->layoutContent();
        updateGeometry();
        break;
    default:
        break;
    }
}

} // namespace velora::basicinput
