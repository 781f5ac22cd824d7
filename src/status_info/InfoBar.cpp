/*
 * Draws and lays out a message bar by hand, with the public widget holding the API and
 * InfoBarPrivate the state and the geometry. A setter drops an unchanged value, stores a new one,
 * refreshes what depends on it (cached colours, label text, child positions, size hints or a
 * repaint) and emits its signal last. updateLabels() has to run before updateChildGeometry(),
 * because it measures the text advances that share out the single line. The severity badge is
 * painted and is no child widget, so it reaches its place through columnShift, which the layout
 * stores and badgeRect() reads. Child widgets may be deleted or taken by another parent, so their
 * pointers are tested before use.
 */
#include "status_info/InfoBar.h"

#include "status_info/InfoBar_p.h"
#include "status_info/StatusPresentationAccessibility_p.h"

#include "basicinput/Button.h"
#include "core/IconCatalog.h"
#include "core/LayoutDirection_p.h"
#include "core/Logging.h"
#include "core/Painting.h"
#include "core/ParentLoop_p.h"
#include "core/ScreenExtent_p.h"
#include "core/StateColors_p.h"
#include "core/StyleSheetColor_p.h"
#include "core/TextGrowth_p.h"
#include "textfields/Label.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace velora::status_info {

using namespace detail;

namespace {

// Fixed rhythm of the bar: text rows are 20 px high, the close button and the action widget keep
// 12 px from the text, a single-line action widget 8 px from the message.
constexpr int RowHeight = 20;
constexpr int CloseGap = 12;
constexpr int ActionGap = 12;
constexpr int SingleLineActionGap = 8;

} // namespace

// The two trackers report widgets that leave the bar without its doing. The action widget is
// forgotten in the same way whether it moved or died, while the labels and the close button need
// the kind of departure, so only the second callback passes it on.
InfoBarPrivate::InfoBarPrivate(InfoBar *bar)
    : q(bar)
    , informationalIconGlyph(Typography::Icons::AsteriskBadge12)
    , successIconGlyph(Typography::Icons::CheckmarkBadge12)
    , warningIconGlyph(Typography::Icons::ImportantBadge12)
    , errorIconGlyph(Typography::Icons::ErrorBadge12)
    , hostedAction(bar, [this](QObject *, velora::detail::HostedWidgets::Departure) { forgetActionWidget(); })
    , innerWidgets(bar, [this](QObject *widget, velora::detail::HostedWidgets::Departure departure) {
        innerWidgetDeparted(widget, departure);
    })
{ }

// The return after the switch serves Informational and any value outside the enum. severityColor()
// and severityGlyph() fall back in the same way, so tint, badge and glyph stay in step; a new
// severity needs a case in all three.
QColor InfoBarPrivate::severityBackgroundColor() const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    switch (severity) {
    case InfoBar::Success:
        return colors.systemSuccessBg;
    case InfoBar::Warning:
        return colors.systemCautionBg;
    case InfoBar::Error:
        return colors.systemCriticalBg;
    case InfoBar::Informational:
        break;
    }
    return colors.systemInfoBg;
}

QColor InfoBarPrivate::severityColor() const
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    switch (severity) {
    case InfoBar::Success:
        return colors.systemSuccess;
    case InfoBar::Warning:
        return colors.systemCaution;
    case InfoBar::Error:
        return colors.systemCritical;
    case InfoBar::Informational:
        break;
    }
    return colors.accentDefault;
}

QString InfoBarPrivate::severityGlyph() const
{
    switch (severity) {
    case InfoBar::Success:
        return successIconGlyph;
    case InfoBar::Warning:
        return warningIconGlyph;
    case InfoBar::Error:
        return errorIconGlyph;
    case InfoBar::Informational:
        break;
    }
    return informationalIconGlyph;
}

// Caches the colours that painting and updateLabels() use, so it has to run before updateLabels()
// when the theme changes. The badge fill is not cached: severityColor() looks it up at paint time.
void InfoBarPrivate::updateThemeColors()
{
    const VeloraElement::Colors &colors = q->themeColorsRef();
    backgroundColor = severityBackgroundColor();
    borderColor = colors.strokeCard;
    // A valid border keeps an alpha of at least 15 out of 255: a theme stroke with alpha 9 is
    // drawn with 15, one with alpha 40 stays as it is.
    if (borderColor.isValid() && borderColor.alpha() < 15)
        borderColor.setAlpha(15);
    textColor = colors.textPrimary;
    disabledTextColor = colors.textDisabled;
    disabledBadgeColor = colors.accentDisabled;
    // The badge is drawn as an info badge is: disabled, its glyph keeps reading on its fill.
    disabledGlyphColor = velora::detail::inkOnDisabledAccent(colors);
    glyphColor = colors.textOnAccent;
}

// Pushes fonts, colours, texts and wrap mode into the labels that are still there, and measures
// the advances for singleLineTitleWidth(). Call it after any change of these inputs, and before
// updateChildGeometry().
void InfoBarPrivate::updateLabels()
{
    // The colour is written into the sheet as a fixed value, so the labels do not follow the
    // enabled state by themselves; changeEvent() calls this again for that.
    const QString sheet = QStringLiteral("color: %1; background: transparent;")
                              .arg(velora::detail::styleSheetColor(q->isEnabled() ? textColor : disabledTextColor));
    if (titleLabel) {
        titleLabel->setFont(q->themeFont(titleFontRole).toQFont());
        titleLabel->setStyleSheet(sheet);
        titleLabel->setText(title);
        // Whole pixels up from the exact advance, which the label compares with its width to elide.
        titleAdvance = int(std::ceil(QFontMetricsF(titleLabel->font()).horizontalAdvance(title)));
    }
    if (messageLabel) {
        messageLabel->setFont(q->themeFont(messageFontRole).toQFont());
        messageLabel->setStyleSheet(sheet);
        messageLabel->setTextElideMode(singleLine ? Qt::ElideRight : Qt::ElideNone);
        messageLabel->setWordWrap(!singleLine);
        messageLabel->setText(message);
        messageAdvance = int(std::ceil(QFontMetricsF(messageLabel->font()).horizontalAdvance(message)));
    }
}

// Where the text starts, counted from the left before any mirroring. With margin 15, spacing 13
// and a badge of 16 this is 44; with the badge hidden it is 15, as the spacing goes too.
int InfoBarPrivate::contentLeft() const
{
    return contentMargins.left() + (iconVisible ? iconTextSpacing + severityIconSize : 0);
}

int InfoBarPrivate::closeButtonX() const
{
    return std::max(0, q->width() - contentMargins.right() - closeButtonSize);
}

// Where the text has to end. In a bar 600 wide with a right margin of 15 and a button of 32, the
// button starts at 553 and the text ends at 541; without the button it ends at 585.
int InfoBarPrivate::contentRight() const
{
    if (closable)
        return std::max(0, closeButtonX() - CloseGap);
    return std::max(0, q->width() - contentMargins.right());
}

int InfoBarPrivate::rowHeight() const
{
    // A text row grows with the taller of its two texts at larger font scales.
    return std::max(velora::detail::grownHeight(RowHeight, *q, titleFontRole),
        velora::detail::grownHeight(RowHeight, *q, messageFontRole));
}

// singleLineHeight is meant for rows of 20 pixels, so only the growth beyond that is added: a
// height of 50 with rows grown to 26 gives 56.
int InfoBarPrivate::shownSingleLineHeight() const
{
    return singleLineHeight + rowHeight() - RowHeight;
}

// Height of the band shared by the badge and the first text row. Both are centred in it, so a
// badge taller than the text does not lose its alignment.
int InfoBarPrivate::iconSlotHeight() const
{
    return std::max(rowHeight(), severityIconSize);
}

// Works out the badge's place for painting. In one row 50 high, a slot of 20 starts at 15 and a
// badge of 16 at 17. In several rows it uses the columnShift left by the last
// updateChildGeometry(), which keeps it beside the title.
QRect InfoBarPrivate::badgeRect() const
{
    const int slot = iconSlotHeight();
    const int y = singleLine ? (q->height() - slot) / 2 + (slot - severityIconSize) / 2
                             : contentMargins.top() + columnShift + (slot - severityIconSize) / 2;
    return velora::detail::visualRect(
        q->layoutDirection(), q->rect(), QRect(contentMargins.left(), y, severityIconSize, severityIconSize));
}

int InfoBarPrivate::actionHeight() const
{
    return actionWidget ? std::max(0, actionWidget->sizeHint().height()) : 0;
}

// Height of the message wrapped to the given width, never less than one text row; an empty message
// takes no room at all.
int InfoBarPrivate::measuredMessageHeight(int width) const
{
    if (message.isEmpty())
        return 0;
    if (singleLine)
        return rowHeight();
    // Measured in the label's own font so that the result fits what the label draws; the theme
    // font stands in once the label has left the bar.
    const QFontMetrics metrics(messageLabel ? messageLabel->font() : q->themeFont(messageFontRole).toQFont());
    // The 10000 only leaves the text free to grow downwards. The width is kept at 1 or more so
    // that a bar squeezed to nothing still gives a usable rectangle.
    const QRect bounds = metrics.boundingRect(QRect(0, 0, std::max(1, width), 10000), Qt::TextWordWrap, message);
    return std::max(rowHeight(), bounds.height());
}

// Height needed at a width the bar may not have yet, as layouts ask before they resize.
int InfoBarPrivate::multiLineContentHeight(int barWidth) const
{
    // Has to take off the same parts as contentLeft() and contentRight(), which work from the
    // current width. At 600 with the default metrics this is 600 - 44 - 44 - 15 = 497, the width
    // the layout later gives the message.
    const int width = std::max(
        1, barWidth - contentLeft() - (closable ? closeButtonSize + CloseGap : 0) - contentMargins.right());
    // One message row with the default margins gives 20 + 13 + 20 + 15 = 68, which the minimum of
    // 110 then raises; a longer message outgrows the minimum and the bar gets taller.
    const int h = measuredMessageHeight(width) + contentMargins.top() + rowHeight() + contentMargins.bottom();
    if (actionWidget)
        return std::max(multiLineActionMinHeight, h + actionHeight() + ActionGap);
    return std::max(multiLineMinHeight, h);
}

int InfoBarPrivate::singleLineTitleWidth(int avail) const
{
    if (message.isEmpty())
        return std::min(avail, titleAdvance);
    // A title too long for the line beside its message is elided rather than taking the line: the
    // message keeps up to half of what the action widget leaves, or all it needs when that is less.
    int room = avail;
    if (actionWidget) {
        if (const int aw = actionWidget->sizeHint().width(); aw > 0)
            room -= aw + SingleLineActionGap;
    }
    room = std::max(0, room - titleMessageSpacing);
    // With 497 available, a spacing of 12 and no action widget, 485 are left to share. A message
    // of 400 keeps 242, so a title of 300 is cut to 243; a message of 100 keeps its 100 and the
    // title shows in full.
    const int kept = std::min(messageAdvance, room / 2);
    return std::clamp(room - kept, 0, std::min(avail, titleAdvance));
}

// Places the children for the current size. It reads the advances from updateLabels() and the size
// hint of the action widget, so both have to be up to date. Nothing is placed while the bar is
// closed or has no area.
void InfoBarPrivate::updateChildGeometry()
{
    if (!open || q->rect().isEmpty())
        return;
    const int width = q->width();
    const int height = q->height();
    Q_UNUSED(width);
    const int slot = iconSlotHeight();

    const int left = contentLeft();
    int right = contentRight();
    const int avail = std::max(0, right - left);

    // A bar held taller than its lines by its minimum height (or by a layout) centres the column of
    // title, message and action between its margins, as the single line is centred: laid out from the
    // top, all the spare height gathered under the last line.
    int mh = 0;
    int shift = 0;
    if (!singleLine) {
        mh = measuredMessageHeight(avail);
        const int actionRow
            = actionWidget ? ActionGap + std::max(rowHeight(), actionWidget->sizeHint().height()) : 0;
        const int column = rowHeight() + mh + actionRow;
        // Half of the spare height goes above the column. In a bar 110 high with margins 13 and 15
        // and two rows of 20, that is (110 - 28 - 40) / 2 = 21, so the title starts at 34. A bar
        // too short for its column gets 0 and starts at the top margin.
        shift = std::max(0, (height - contentMargins.top() - contentMargins.bottom() - column) / 2);
    }
    // In single-line mode the shift is 0, so switching modes clears an old one here. Moving child
    // widgets does not repaint the badge, which is why a changed shift asks for an update itself.
    if (shift != columnShift) {
        columnShift = shift;
        q->update(); // the badge follows the title
    }
    const int top = contentMargins.top() + columnShift;
    // Laid out from the left; right to left every child takes the mirrored place.
    const auto place = [this](QWidget *child, const QRect &leftToRight) {
        child->setGeometry(velora::detail::visualRect(q->layoutDirection(), q->rect(), leftToRight));
    };

    // In several rows the button is centred on the first row's slot: a button of 32 beside a slot
    // of 20 starts 6 pixels above it, but not above the bar's top edge.
    const int closeY
        = singleLine ? (height - closeButtonSize) / 2 : std::max(0, top - (closeButtonSize - slot) / 2);
    if (closeButton)
        place(closeButton, QRect(closeButtonX(), closeY, closeButtonSize, closeButtonSize));

    if (singleLine) {
        const int y0 = (height - rowHeight()) / 2;
        int x = left;
        if (!titleLabel) {
            // The message takes the place of a title that has nowhere to show.
        } else if (title.isEmpty()) {
            place(titleLabel, QRect(left, y0, 0, rowHeight()));
        } else {
            const int tw = singleLineTitleWidth(avail);
            place(titleLabel, QRect(left, y0, tw, rowHeight()));
            // The spacing is added only between two texts that both show. A title squeezed to zero
            // width leaves the message starting at the left edge of the content.
            x = left + tw + (tw > 0 && !message.isEmpty() ? titleMessageSpacing : 0);
        }
        if (actionWidget) {
            const QSize hint = actionWidget->sizeHint();
            if (hint.width() > 0) {
                const int ah = std::max(rowHeight(), hint.height());
                // The action sits at the right end but does not start before x, so it cannot cover
                // the title. Moving right to its left edge then leaves the message the space
                // between: with x at 156, right at 541 and an action 80 wide, the action starts at
                // 461 and the message gets 453 - 156 = 297.
                const int actionLeft = std::max(x, right - hint.width());
                place(actionWidget, QRect(actionLeft, (height - ah) / 2, hint.width(), ah));
                right = actionLeft - SingleLineActionGap;
            }
        }
        if (messageLabel) {
            place(messageLabel, QRect(x, y0, std::max(0, right - x), rowHeight()));
            messageLabel->setText(message);
        }
        return;
    }

    if (titleLabel)
        place(titleLabel, QRect(left, top, avail, rowHeight()));
    if (messageLabel) {
        messageLabel->setTextElideMode(Qt::ElideNone);
        messageLabel->setText(message);
        messageLabel->setWordWrap(true);
        place(messageLabel, QRect(left, top + rowHeight(), avail, mh));
    }
    if (actionWidget) {
        const QSize hint = actionWidget->sizeHint();
        // Sits one ActionGap below the message at its hinted width, cut to the content width when
        // the bar is narrower.
        place(actionWidget,
            QRect(left, top + rowHeight() + mh + ActionGap, std::min(avail, hint.width()),
                std::max(rowHeight(), hint.height())));
    }
}

// Child visibility follows the open state, and for the close button closable as well. It also
// shows a new action widget, since Qt hides a widget when its parent changes.
void InfoBarPrivate::updateChildVisibility()
{
    if (titleLabel)
        titleLabel->setVisible(open);
    if (messageLabel)
        messageLabel->setVisible(open);
    if (actionWidget)
        actionWidget->setVisible(open);
    if (closeButton)
        closeButton->setVisible(open && closable);
}

void InfoBarPrivate::updateCloseButtonState()
{
    if (!closeButton)
        return;
    closeButton->setVisible(open && closable);
    // Once disabled explicitly, a Qt child does not come back when its parent is enabled again, so
    // changeEvent() has to run this after every change of the enabled state.
    closeButton->setEnabled(q->isEnabled() && closable);
    closeButton->setAccessibleName(
        closeButtonAccessibleName.isEmpty() ? infoBarDismissAccessibleName() : closeButtonAccessibleName);
    closeButton->update();
}

// Closes through setIsOpen(), so listeners get isOpenChanged(false) before closed(). This is the
// only place that emits closed(), which keeps a close from code apart from one by the user.
void InfoBarPrivate::onCloseClicked()
{
    if (!closable || !q->isEnabled())
        return;
    // A slot of isOpenChanged may delete or reopen the bar; either suppresses closed().
    const QPointer<InfoBar> guard(q);
    q->setIsOpen(false);
    if (guard && !guard->isOpen())
        Q_EMIT guard->closed();
}

// Clears the pointer of a label or button that was deleted or moved away, then lays out the rest.
// The layout runs after the pointer is cleared, as it would otherwise place a widget the bar no
// longer holds.
void InfoBarPrivate::innerWidgetDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure)
{
    // A close button that lives on elsewhere no longer closes the bar.
    if (departure == velora::detail::HostedWidgets::Departure::Moved)
        QObject::disconnect(widget, nullptr, q, nullptr);
    // Compared as objects: a widget being deleted is no longer of its own class.
    const auto is = [widget](const auto &part) { return QPointer<const QObject>(part) == widget; };
    const bool closeLeft = is(closeButton);
    if (is(titleLabel))
        titleLabel = nullptr;
    else if (is(messageLabel))
        messageLabel = nullptr;
    else if (closeLeft)
        closeButton = nullptr;
    updateChildGeometry();
    // The close button was one of the bar's accessible children.
    if (closeLeft)
        notifyInfoBarAccessibilityStructureChanged(q);
}

// Runs when the action widget left by itself, so it does not touch that widget. The pointer is
// cleared first because the size hints and the layout that follow would still count it; the signal
// comes last, with the bar already settled.
void InfoBarPrivate::forgetActionWidget()
{
    actionWidget = nullptr;
    updateChildVisibility();
    q->updateGeometry();
    updateChildGeometry();
    notifyInfoBarAccessibilityStructureChanged(q);
    Q_EMIT q->actionWidgetChanged(nullptr);
}

// Builds the three inner widgets, then fills them. Colours come before labels, because
// updateLabels() writes the cached text colour into the style sheets.
InfoBar::InfoBar(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<InfoBarPrivate>(this))
{
    ensureStatusPresentationAccessibilityFactory();
    // The bar paints a rounded surface, so what lies behind it has to show through at the corners.
    setAttribute(Qt::WA_TranslucentBackground);
    // The bar takes the width its layout offers, preferredWidth being only its wish: held at that
    // width it elided its message beside room it could have used.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

    d_ptr->titleLabel = new textfields::Label(this);
    d_ptr->titleLabel->setObjectName(QStringLiteral("InfoBarTitleLabel"));
    d_ptr->titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d_ptr->titleLabel->setTextElideMode(Qt::ElideRight);

    d_ptr->messageLabel = new textfields::Label(this);
    d_ptr->messageLabel->setObjectName(QStringLiteral("InfoBarMessageLabel"));
    d_ptr->messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    d_ptr->messageLabel->setTextElideMode(Qt::ElideRight);
    d_ptr->messageLabel->setWordWrap(false);

    d_ptr->closeButton = new basicinput::Button(this);
    d_ptr->closeButton->setObjectName(QStringLiteral("InfoBarCloseButton"));
    d_ptr->closeButton->setVeloraStyle(basicinput::Button::Subtle);
    d_ptr->closeButton->setVeloraLayout(basicinput::Button::IconOnly);
    d_ptr->closeButton->setIconGlyph(Typography::Icons::ChromeClose, 16, Typography::FontFamily::VeloraIcons);
    d_ptr->closeButton->setFixedSize(d_ptr->closeButtonSize, d_ptr->closeButtonSize);
    // The bar is the receiver here, which is what lets innerWidgetDeparted() cut this connection
    // by naming the bar alone.
    connect(d_ptr->closeButton, &QAbstractButton::clicked, this, [this] { d_ptr->onCloseClicked(); });
    // Tracking starts once the widgets are built; from then on a part that is deleted or given
    // another parent is reported to innerWidgetDeparted().
    for (QWidget *part :
        std::initializer_list<QWidget *> { d_ptr->titleLabel, d_ptr->messageLabel, d_ptr->closeButton })
        d_ptr->innerWidgets.add(part, WidgetOwnership::Owned);

    d_ptr->updateThemeColors();
    d_ptr->updateLabels();
    d_ptr->updateChildVisibility();
    d_ptr->updateCloseButtonState();
}

// Defined here because unique_ptr needs the complete InfoBarPrivate to delete it, and the header
// only declares that class. The private object is gone before QWidget's destructor deletes the
// remaining children.
InfoBar::~InfoBar() = default;

bool InfoBar::isOpen() const
{
    return d_ptr->open;
}

// Shows or hides the bar and its children and has layouts ask again, as the size hints are zero
// while closed. Nothing follows the signal, so a slot may delete the bar; onCloseClicked() relies
// on that.
void InfoBar::setIsOpen(bool open)
{
    if (d_ptr->open == open)
        return;
    d_ptr->open = open;
    setVisible(open);
    d_ptr->updateChildVisibility();
    updateGeometry();
    update();
    notifyInfoBarAccessibilityOpenChanged(this);
    Q_EMIT isOpenChanged(open);
}

QString InfoBar::title() const
{
    return d_ptr->title;
}

// updateLabels() renews titleAdvance before the layout uses it; in the other order the single line
// would be divided by the width of the old title.
void InfoBar::setTitle(const QString &title)
{
    if (d_ptr->title == title)
        return;
    d_ptr->title = title;
    d_ptr->updateLabels();
    updateGeometry();
    d_ptr->updateChildGeometry();
    notifyInfoBarAccessibilityContentChanged(this);
    Q_EMIT titleChanged(title);
}

QString InfoBar::message() const
{
    return d_ptr->message;
}

void InfoBar::setMessage(const QString &message)
{
    if (d_ptr->message == message)
        return;
    d_ptr->message = message;
    d_ptr->updateLabels();
    // With several rows the wrapped message decides the bar's height, so the parent layout has to
    // ask for the hints again.
    updateGeometry();
    d_ptr->updateChildGeometry();
    notifyInfoBarAccessibilityContentChanged(this);
    Q_EMIT messageChanged(message);
}

InfoBar::InfoBarSeverity InfoBar::severity() const
{
    return d_ptr->severity;
}

// Changes colours and glyph only. The badge has the same size for every severity, so no layout is
// needed, and the glyph is picked while painting.
void InfoBar::setSeverity(InfoBarSeverity severity)
{
    if (d_ptr->severity == severity)
        return;
    d_ptr->severity = severity;
    d_ptr->updateThemeColors();
    update();
    notifyInfoBarAccessibilitySeverityChanged(this);
    Q_EMIT severityChanged(severity);
}

bool InfoBar::isClosable() const
{
    return d_ptr->closable;
}

// The button's place goes to the text when it is hidden: contentRight() moves by its size plus
// CloseGap, which can change how the message wraps and so the height.
void InfoBar::setIsClosable(bool closable)
{
    if (d_ptr->closable == closable)
        return;
    d_ptr->closable = closable;
    d_ptr->updateChildVisibility();
    d_ptr->updateCloseButtonState();
    updateGeometry();
    d_ptr->updateChildGeometry();
    notifyInfoBarAccessibilityDismissChanged(this);
    Q_EMIT isClosableChanged(closable);
}

bool InfoBar::isIconVisible() const
{
    return d_ptr->iconVisible;
}

// Moves the text through contentLeft(); the separate repaint is for the badge, which is no widget
// that could be hidden.
void InfoBar::setIsIconVisible(bool visible)
{
    if (d_ptr->iconVisible == visible)
        return;
    d_ptr->iconVisible = visible;
    d_ptr->updateChildVisibility();
    updateGeometry();
    d_ptr->updateChildGeometry();
    update();
    Q_EMIT isIconVisibleChanged(visible);
}

bool InfoBar::singleLine() const
{
    return d_ptr->singleLine;
}

void InfoBar::setSingleLine(bool singleLine)
{
    if (d_ptr->singleLine == singleLine)
        return;
    d_ptr->singleLine = singleLine;
    // Switches the message label between eliding and word wrap before the children are placed for
    // the new mode.
    d_ptr->updateLabels();
    updateGeometry();
    d_ptr->updateChildGeometry();
    update();
    Q_EMIT singleLineChanged(singleLine);
}

namespace {

// Stores a metric that must stay positive (0 or less is ignored, more than a screen shows is bounded),
// writes the stored value back to \a value and tells whether it changed.
bool storePositive(int &field, int &value)
{
    if (value <= 0)
        return false;
    value = std::min(value, velora::detail::kMaximumExtent);
    if (field == value)
        return false;
    field = value;
    return true;
}

// Stores a metric bounded to 0 .. what a screen shows and tells whether it changed.
bool storeClamped(int &field, int value)
{
    value = velora::detail::boundedExtent(value);
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

int InfoBar::preferredWidth() const
{
    return d_ptr->preferredWidth;
}

void InfoBar::setPreferredWidth(int width)
{
    if (!storePositive(d_ptr->preferredWidth, width))
        return;
    updateGeometry();
    d_ptr->updateChildGeometry();
    Q_EMIT preferredWidthChanged(width);
}

int InfoBar::singleLineHeight() const
{
    return d_ptr->singleLineHeight;
}

void InfoBar::setSingleLineHeight(int height)
{
    if (!storePositive(d_ptr->singleLineHeight, height))
        return;
    updateGeometry();
    d_ptr->updateChildGeometry();
    Q_EMIT singleLineHeightChanged(height);
}

int InfoBar::multiLineMinHeight() const
{
    return d_ptr->multiLineMinHeight;
}

void InfoBar::setMultiLineMinHeight(int height)
{
    if (!storePositive(d_ptr->multiLineMinHeight, height))
        return;
    updateGeometry();
    d_ptr->updateChildGeometry();
    Q_EMIT multiLineMinHeightChanged(height);
}

int InfoBar::multiLineActionMinHeight() const
{
    return d_ptr->multiLineActionMinHeight;
}

void InfoBar::setMultiLineActionMinHeight(int height)
{
    if (!storePositive(d_ptr->multiLineActionMinHeight, height))
        return;
    updateGeometry();
    d_ptr->updateChildGeometry();
    Q_EMIT multiLineActionMinHeightChanged(height);
}

QWidget *InfoBar::actionWidget() const
{
    return d_ptr->actionWidget;
}

// Swaps the action widget. A refused widget returns before anything has changed, so the current
// action stays in place; a null one that gets past the check only removes the old.
void InfoBar::setActionWidget(QWidget *widget)
{
    if (widget == d_ptr->actionWidget.data())
        return;
    if (!velora::detail::acceptChildWithoutLoop(
            this, widget, "InfoBar: refused an action widget that is the bar itself or one of its ancestors"))
        return;
    // The old widget leaves the tracker before it loses its parent. A departure reported there
    // would run forgetActionWidget() and emit actionWidgetChanged(nullptr) in the middle of the
    // swap.
    if (QWidget *old = d_ptr->hostedAction.forget(d_ptr->actionWidget)) {
        old->hide();
        old->setParent(nullptr);
    }
    d_ptr->actionWidget = widget;
    if (widget) {
        d_ptr->hostedAction.add(widget, WidgetOwnership::Borrowed);
        widget->setParent(this);
        // A name set by the caller is kept; only a nameless widget gets the default one.
        if (widget->objectName().isEmpty())
            widget->setObjectName(QStringLiteral("InfoBarActionWidget"));
    }
    d_ptr->updateChildVisibility();
    updateGeometry();
    d_ptr->updateChildGeometry();
    notifyInfoBarAccessibilityStructureChanged(this);
    Q_EMIT actionWidgetChanged(widget);
}

QMargins InfoBar::contentMargins() const
{
    return d_ptr->contentMargins;
}

void InfoBar::setContentMargins(const QMargins &requested)
{
    // Bounded before the comparison, so a request beyond the limits that ends at the current
    // margins counts as no change.
    const QMargins margins = velora::detail::boundedSignedExtent(requested);
    if (d_ptr->contentMargins == margins)
        return;
    d_ptr->contentMargins = margins;
    updateGeometry();
    d_ptr->updateChildGeometry();
    update();
    Q_EMIT contentMarginsChanged(margins);
}

int InfoBar::closeButtonSize() const
{
    return d_ptr->closeButtonSize;
}

void InfoBar::setCloseButtonSize(int size)
{
    if (!storePositive(d_ptr->closeButtonSize, size))
        return;
    // The button has a fixed size, and Qt holds setGeometry() to it. It has to be changed before
    // the layout, or the button would keep its old size in the new place.
    if (d_ptr->closeButton)
        d_ptr->closeButton->setFixedSize(size, size);
    updateGeometry();
    d_ptr->updateChildGeometry();
    Q_EMIT closeButtonSizeChanged(size);
}

QString InfoBar::closeButtonAccessibleName() const
{
    return d_ptr->closeButtonAccessibleName;
}

void InfoBar::setCloseButtonAccessibleName(const QString &name)
{
    if (d_ptr->closeButtonAccessibleName == name)
        return;
    d_ptr->closeButtonAccessibleName = name;
    // An empty name is valid and brings the default name back; the bar's geometry does not depend
    // on it.
    d_ptr->updateCloseButtonState();
    Q_EMIT closeButtonAccessibleNameChanged(name);
}

int InfoBar::iconTextSpacing() const
{
    return d_ptr->iconTextSpacing;
}

void InfoBar::setIconTextSpacing(int spacing)
{
    if (!storeClamped(d_ptr->iconTextSpacing, spacing))
        return;
    updateGeometry();
    d_ptr->updateChildGeometry();
    Q_EMIT iconTextSpacingChanged(d_ptr->iconTextSpacing);
}

int InfoBar::titleMessageSpacing() const
{
    return d_ptr->titleMessageSpacing;
}

void InfoBar::setTitleMessageSpacing(int spacing)
{
    if (!storeClamped(d_ptr->titleMessageSpacing, spacing))
        return;
    updateGeometry();
    d_ptr->updateChildGeometry();
    Q_EMIT titleMessageSpacingChanged(d_ptr->titleMessageSpacing);
}

int InfoBar::cornerRadius() const
{
    return d_ptr->cornerRadius;
}

// Only the painted surface uses the radius, so a repaint is enough.
void InfoBar::setCornerRadius(int radius)
{
    if (!storeClamped(d_ptr->cornerRadius, radius))
        return;
    update();
    Q_EMIT cornerRadiusChanged(d_ptr->cornerRadius);
}

int InfoBar::severityIconSize() const
{
    return d_ptr->severityIconSize;
}

// The size moves the start of the text and can raise the slot of the first row, so the children
// are placed anew besides the repaint of the badge.
void InfoBar::setSeverityIconSize(int size)
{
    if (!storePositive(d_ptr->severityIconSize, size))
        return;
    updateGeometry();
    d_ptr->updateChildGeometry();
    update();
    Q_EMIT severityIconSizeChanged(size);
}

int InfoBar::severityIconGlyphSize() const
{
    return d_ptr->severityIconGlyphSize;
}

void InfoBar::setSeverityIconGlyphSize(int size)
{
    if (!storePositive(d_ptr->severityIconGlyphSize, size))
        return;
    update();
    Q_EMIT severityIconGlyphSizeChanged(size);
}

int InfoBar::severityIconBackgroundInset() const
{
    return d_ptr->severityIconBackgroundInset;
}

// Shrinks the painted circle while the badge keeps its place and size in the layout. An inset of
// half the badge size leaves no circle, and paintEvent() then draws no glyph.
void InfoBar::setSeverityIconBackgroundInset(int inset)
{
    if (!storeClamped(d_ptr->severityIconBackgroundInset, inset))
        return;
    update();
    Q_EMIT severityIconBackgroundInsetChanged(d_ptr->severityIconBackgroundInset);
}

Typography::FontRole InfoBar::titleFontRole() const
{
    return d_ptr->titleFontRole;
}

// The role affects both the title's advance and the row height, which follows the taller of the
// two roles, so labels, hints and layout are all renewed.
void InfoBar::setTitleFontRole(Typography::FontRole role)
{
    if (d_ptr->titleFontRole == role)
        return;
    d_ptr->titleFontRole = role;
    d_ptr->updateLabels();
    updateGeometry();
    d_ptr->updateChildGeometry();
    Q_EMIT titleFontRoleChanged(role);
}

Typography::FontRole InfoBar::messageFontRole() const
{
    return d_ptr->messageFontRole;
}

void InfoBar::setMessageFontRole(Typography::FontRole role)
{
    if (d_ptr->messageFontRole == role)
        return;
    d_ptr->messageFontRole = role;
    d_ptr->updateLabels();
    updateGeometry();
    d_ptr->updateChildGeometry();
    Q_EMIT messageFontRoleChanged(role);
}

QString InfoBar::informationalIconGlyph() const
{
    return d_ptr->informationalIconGlyph;
}

// Glyphs are read while painting, so a repaint suffices here as in the three setters below. An
// empty glyph leaves the badge a plain filled circle.
void InfoBar::setInformationalIconGlyph(const QString &glyph)
{
    if (d_ptr->informationalIconGlyph == glyph)
        return;
    d_ptr->informationalIconGlyph = glyph;
    update();
    Q_EMIT informationalIconGlyphChanged(glyph);
}

QString InfoBar::successIconGlyph() const
{
    return d_ptr->successIconGlyph;
}

void InfoBar::setSuccessIconGlyph(const QString &glyph)
{
    if (d_ptr->successIconGlyph == glyph)
        return;
    d_ptr->successIconGlyph = glyph;
    update();
    Q_EMIT successIconGlyphChanged(glyph);
}

QString InfoBar::warningIconGlyph() const
{
    return d_ptr->warningIconGlyph;
}

void InfoBar::setWarningIconGlyph(const QString &glyph)
{
    if (d_ptr->warningIconGlyph == glyph)
        return;
    d_ptr->warningIconGlyph = glyph;
    update();
    Q_EMIT warningIconGlyphChanged(glyph);
}

QString InfoBar::errorIconGlyph() const
{
    return d_ptr->errorIconGlyph;
}

void InfoBar::setErrorIconGlyph(const QString &glyph)
{
    if (d_ptr->errorIconGlyph == glyph)
        return;
    d_ptr->errorIconGlyph = glyph;
    update();
    Q_EMIT errorIconGlyphChanged(glyph);
}

// In several rows the height is the one needed at preferredWidth; a layout that gives another
// width gets the matching height from heightForWidth().
QSize InfoBar::sizeHint() const
{
    if (!d_ptr->open)
        return QSize(0, 0);
    if (d_ptr->singleLine)
        return QSize(d_ptr->preferredWidth, d_ptr->shownSingleLineHeight());
    return QSize(d_ptr->preferredWidth, d_ptr->multiLineContentHeight(d_ptr->preferredWidth));
}

bool InfoBar::hasHeightForWidth() const
{
    // Several lines wrap the message to the width: a narrower bar needs more of them.
    return d_ptr->open && !d_ptr->singleLine;
}

int InfoBar::heightForWidth(int width) const
{
    if (!d_ptr->open)
        return 0;
    if (d_ptr->singleLine)
        return d_ptr->shownSingleLineHeight();
    return d_ptr->multiLineContentHeight(width);
}

QSize InfoBar::minimumSizeHint() const
{
    if (!d_ptr->open)
        return QSize(0, 0);
    // The height is that of one row even in several-row mode. The bar still does not shrink to it
    // in a layout, because the vertical policy Minimum makes the size hint's height the least.
    return QSize(std::min(d_ptr->preferredWidth, 240), d_ptr->shownSingleLineHeight());
}

// Colours are renewed before the labels that use them. Hints and layout are renewed only when the
// row height differs from the remembered one, so a mere change of colours leaves the parent layout
// alone.
void InfoBar::onThemeUpdated()
{
    d_ptr->updateThemeColors();
    d_ptr->updateLabels();
    d_ptr->updateCloseButtonState();
    if (d_ptr->actionWidget)
        d_ptr->actionWidget->update();
    // The text rows follow the font scale.
    if (const int row = d_ptr->rowHeight(); row != d_ptr->shownRowHeight) {
        d_ptr->shownRowHeight = row;
        updateGeometry();
        d_ptr->updateChildGeometry();
    }
    update();
}

// Paints the surface, then the badge circle, then its glyph, each over the one before. The texts
// and the button are child widgets and draw themselves.
void InfoBar::paintEvent(QPaintEvent *)
{
    if (!d_ptr->open)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border lies inside the widget, snapped to device pixels so the hairline stays crisp.
    painting::paintRoundedSurface(painter, QRectF(rect()),
        { d_ptr->backgroundColor, d_ptr->borderColor, 1.0, double(d_ptr->cornerRadius) });

    if (!d_ptr->iconVisible)
        return;
    const int inset = d_ptr->severityIconBackgroundInset;
    // A badge of 16 with an inset of 1 gives a circle 14 wide, and the glyph is centred in that
    // circle.
    const QRectF circle = QRectF(d_ptr->badgeRect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? d_ptr->severityColor() : d_ptr->disabledBadgeColor);
    painter.drawEllipse(circle);

    const QString glyph = d_ptr->severityGlyph();
    if (glyph.isEmpty() || circle.width() <= 0 || circle.height() <= 0)
        return;
    painter.save();
    painter.setPen(isEnabled() ? d_ptr->glyphColor : d_ptr->disabledGlyphColor);
    painter.setBrush(Qt::NoBrush);
    Typography::Icons::paintGlyph(painter, circle, glyph, d_ptr->severityIconGlyphSize, Qt::AlignCenter);
    painter.restore();
}

// Both dimensions matter to the layout: the width sets wrapping and eliding, the height centres
// the single row or the column.
void InfoBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d_ptr->updateChildGeometry();
}

void InfoBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The style sheets hold a fixed colour and the close button its own enabled flag, so both have
    // to be set again; the repaint switches the badge to its disabled colours or back.
    if (event->type() == QEvent::EnabledChange) {
        d_ptr->updateLabels();
        d_ptr->updateCloseButtonState();
        update();
        notifyInfoBarAccessibilityEnabledChanged(this);
    }
    // Child positions are stored already mirrored, so a new direction needs them worked out again
    // even though the size is the same.
    if (event->type() == QEvent::LayoutDirectionChange)
        d_ptr->updateChildGeometry();
}

} // namespace velora::status_info
