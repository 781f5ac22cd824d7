#include "menus_toolbars/CommandPresenter_p.h"

#include "basicinput/Button_p.h"
#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/Painting_p.h"
#include "core/TextGrowth_p.h"
#include "core/ThemeRegistry.h"
#include "menus_toolbars/CommandAccessibility_p.h"
#include "menus_toolbars/CommandActionModel_p.h"
#include "menus_toolbars/VeloraMenu_p.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include <cmath>

namespace velora::menus_toolbars::detail {

namespace {

constexpr int kCommandHeight = 40;
constexpr int kBarIconSize = 20;
constexpr int kRowMinimumWidth = 180;
constexpr int kRowChromeWidth = 68;
constexpr int kRowEdgeMargin = 12;
constexpr int kRowTextStart = 56;
constexpr int kShortcutGap = 8;
constexpr char16_t kLengthVariantSeparator = 0x9c;

// QAction::toolTip() never reads empty: without one of its own it repeats the text. Only a tool
// tip the application chose is worth a tool tip and a description of its own.
QString ownToolTip(const QAction *action)
{
    const QString toolTip = action->toolTip();
    const QString derived =
        derivedIconText(action->text().isEmpty() ? action->iconText() : action->text());
    return toolTip == derived ? QString() : toolTip;
}

} // namespace

int commandExtent(const VeloraElement &element)
{
    return velora::detail::grownHeight(kCommandHeight, element, Typography::FontRole::Body);
}

QString commandBarCaption(const QAction *action)
{
    if (!action)
        return {};
    // Qt derives the icon text from the text with the markers already gone; stripping that again
    // would turn "R&&D" into "RD". Only an icon text the application chose is taken as it is.
    if (const QString iconText = ownIconText(action); !iconText.isEmpty()) {
        const QString caption = stripAccessMarkers(iconText);
        if (!caption.isEmpty())
            return caption;
    }
    QString text = action->text();
    text.remove(QLatin1String("..."));
    return stripAccessMarkers(text);
}

CommandPresenter::CommandPresenter(QAction *action, Mode mode, Activate activate, QWidget *parent)
    : Button(parent)
    , m_action(action)
    , m_mode(mode)
    , m_activate(std::move(activate))
{
    setVeloraStyle(Subtle);
    setFocusVisual(true);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumHeight(commandExtent(*this));
    setAutoDefault(false);
    setDefault(false);
    markCommandAccessibleWidget(
        this, mode == Mode::Row ? CommandAccessibleRole::MenuItem : CommandAccessibleRole::BarButton);

    if (action) {
        connect(action, &QAction::changed, this, &CommandPresenter::synchronize);
        connect(action, &QObject::destroyed, this, [this] {
            m_action = nullptr;
            setProperty(kCommandActionProperty, QVariant());
        });
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The callback may delete this presenter: work only on copies.
        const QPointer<QAction> target = m_action;
        const Activate activate = m_activate;
        if (target && activate)
            activate(target);
    });
    synchronize();
}

CommandPresenter::~CommandPresenter() = default;

void CommandPresenter::synchronize()
{
    QAction *action = m_action;
    if (!action)
        return;

    QString caption;
    if (m_mode == Mode::Bar) {
        caption = commandBarCaption(action);
    } else {
        caption = stripAccessMarkers(action->text());
        if (caption.isEmpty())
            caption = stripAccessMarkers(action->iconText());
    }

    QString shortcutText = action->shortcut().toString(QKeySequence::NativeText);
    const qsizetype tab = action->text().indexOf(QLatin1Char('\t'));
    if (shortcutText.isEmpty() && tab >= 0)
        shortcutText = action->text().mid(tab + 1).trimmed();
    m_icon = action->icon();

    setEnabled(action->isEnabled());
    setCheckable(action->isCheckable());
    setChecked(action->isChecked());

    // Hosts synchronise every presenter whenever any command changes, and a host is built command by
    // command: each write below costs an event or a property lookup by name, so only changes are
    // written. Reading a value back is cheap; a dynamic property is compared with what was last
    // written, and one never written reads as empty, as the accessible interface reads it.
    QString toolTip = ownToolTip(action);
    const QString description = toolTip.isEmpty() ? action->statusTip() : toolTip;
    if (toolTip.isEmpty() && m_mode == Mode::Bar && m_labelCollapsed && !m_icon.isNull())
        toolTip = caption;
    if (toolTip != this->toolTip())
        setToolTip(toolTip);
    if (action->statusTip() != statusTip())
        setStatusTip(action->statusTip());
    if (caption != accessibleName())
        setAccessibleName(caption);
    if (description != accessibleDescription())
        setAccessibleDescription(description);

    if (!m_actionPublished) {
        setProperty(kCommandActionProperty, QVariant::fromValue<QObject *>(action));
        m_actionPublished = true;
    }
    if (caption != m_caption)
        setProperty(kCommandTextProperty, caption);
    if (shortcutText != m_shortcutText)
        setProperty(kCommandShortcutProperty, shortcutText);
    m_caption = std::move(caption);
    m_shortcutText = std::move(shortcutText);

    if (m_mode == Mode::Row) {
        setText(QString());
        setIcon(QIcon());
        setVeloraLayout(TextOnly);
    } else {
        const bool hideText = m_labelCollapsed && !m_icon.isNull();
        setText(hideText ? QString() : m_caption);
        setIcon(m_icon);
        setIconSize(QSize(kBarIconSize, kBarIconSize));
        if (m_icon.isNull())
            setVeloraLayout(TextOnly);
        else if (hideText)
            setVeloraLayout(IconOnly);
        else
            setVeloraLayout(layoutDirection() == Qt::RightToLeft ? IconAfter : IconBefore);
    }
    forgetMeasures();
    updateGeometry();
    update();
}

void CommandPresenter::setPrimaryLabelCollapsed(bool collapsed)
{
    if (m_labelCollapsed == collapsed)
        return;
    m_labelCollapsed = collapsed;
    synchronize();
}

QSize CommandPresenter::sizeHint() const
{
    // The height follows the font scale, which a hidden presenter hears of only later.
    const int tokens = ThemeRegistry::instance().revision();
    if (m_heightHint < 0 || m_heightRevision != tokens) {
        m_heightHint = commandExtent(*this);
        m_heightRevision = tokens;
    }
    if (m_widthHint >= 0)
        return QSize(m_widthHint, m_heightHint);
    if (m_mode == Mode::Bar) {
        m_widthHint = std::max(kCommandHeight, Button::sizeHint().width());
    } else {
        const QFont rowFont = font();
        const QFontMetrics metrics(rowFont);
        m_captionAdvance = basicinput::detail::sharedTextAdvance(metrics, rowFont, m_caption);
        m_shortcutAdvance = basicinput::detail::sharedTextAdvance(metrics, rowFont, m_shortcutText);
        m_advanceDpi = metrics.fontDpi();
        const int shortcut = m_shortcutText.isEmpty() ? 0 : m_shortcutAdvance + kShortcutGap;
        m_widthHint = std::max(kRowMinimumWidth, m_captionAdvance + kRowChromeWidth + shortcut);
    }
    return QSize(m_widthHint, m_heightHint);
}

void CommandPresenter::forgetMeasures()
{
    m_widthHint = -1;
    m_heightHint = -1;
    m_advanceDpi = -1;
}

QSize CommandPresenter::minimumSizeHint() const
{
    // A bar command is at least as wide as the 40 px an icon alone takes.
    return QSize(m_mode == Mode::Bar ? kCommandHeight : 120, commandExtent(*this));
}

void CommandPresenter::onThemeUpdated()
{
    forgetMeasures();
    Button::setFont(themeFont(Typography::FontRole::Body).toQFont());
    Button::onThemeUpdated();
    setMinimumHeight(commandExtent(*this));
    updateGeometry();
}

void CommandPresenter::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        forgetMeasures();
    Button::changeEvent(event);
}

void CommandPresenter::paintEvent(QPaintEvent *event)
{
    if (m_mode == Mode::Bar) {
        Button::paintEvent(event);
        return;
    }
    // A row is filled while the pointer is on it, as a menu row is; its check state is the check
    // mark's alone. The subtle face of a checked button would fill it at rest too.
    const bool pointerOn = interactionState() != Rest || isDown() || underMouse();
    if (!isChecked() || menuRowTakesCurrentFill(isEnabled(), pointerOn))
        Button::paintEvent(event);
    else
        paintRowFocus();
    paintOverflowContent();
}

void CommandPresenter::paintRowFocus()
{
    // What the face of the row at rest shows besides its fill.
    if (!hasFocusVisual() || !velora::detail::showsKeyboardFocus(this))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(contentOpacity());
    const QMargins radii = cornerRadii();
    const int radius = std::max({ radii.left(), radii.top(), radii.right(), radii.bottom() });
    const Colors &colors = themeColorsRef();
    painting::detail::paintFocusIndicator(
        painter, QRectF(rect()), radius, colors.strokeFocusOuter, colors.strokeFocusInner);
}

void CommandPresenter::paintOverflowContent()
{
    QAction *action = m_action;
    if (!action)
        return;

    QPainter painter(this);
    // A painter starts with the application's direction; text reads by the row's.
    painter.setLayoutDirection(layoutDirection());
    painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setFont(font());
    const Colors &colors = themeColorsRef();
    const QColor textColor = isEnabled() ? colors.textPrimary : colors.textDisabled;
    const QColor shortcutColor = isEnabled() ? colors.textSecondary : colors.textDisabled;

    const int w = width();
    const int h = height();
    // The 16 px boxes share the row's middle with the caption, which is centred on the full height.
    const int boxTop = (h - 16) / 2;
    const QRect checkRect(kRowEdgeMargin, boxTop, 16, 16);
    const QRect iconRect(32, boxTop, 16, 16);
    int right = w - kRowEdgeMargin;
    QRect shortcutRect;
    const QFontMetrics metrics = painter.fontMetrics();
    // The row was measured for its size hint in the widget's font, which the painter has too: the
    // same texts at the same resolution need no second shaping.
    const bool measured = m_advanceDpi > 0 && metrics.fontDpi() == m_advanceDpi;
    int shortcutAdvance = 0;
    if (measured)
        shortcutAdvance = m_shortcutAdvance;
    else if (!m_shortcutText.isEmpty())
        shortcutAdvance = metrics.horizontalAdvance(m_shortcutText);
    if (shortcutAdvance > 0) {
        shortcutRect = QRect(w - kRowEdgeMargin - shortcutAdvance, 0, shortcutAdvance, h);
        right = w - kRowEdgeMargin - shortcutAdvance - kShortcutGap;
    }
    const QRect textRect(kRowTextStart, 0, std::max(right - kRowTextStart, 0), h);
    const auto mirrored = [this](const QRect &r) { return QStyle::visualRect(layoutDirection(), rect(), r); };

    if (action->isCheckable() && action->isChecked()) {
        painter.setPen(textColor);
        Typography::Icons::paintGlyph(painter, mirrored(checkRect), Typography::Icons::CheckMark, 12);
    }

    if (!m_icon.isNull()) {
        const qreal deviceRatio = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
        const qreal scale = std::max<qreal>(1.0, deviceRatio);
        const QPixmap pixmap = painting::detail::stateIconPixmap(
            m_icon, QSize(16, 16), scale, isEnabled(), colors.textDisabled);
        if (!pixmap.isNull()) {
            const QSizeF logical = pixmap.deviceIndependentSize();
            // Centred in the box: the box's centre pixel less half the size would put a 16 px
            // pixmap one pixel up and left of it.
            const QRect box = mirrored(iconRect);
            const QPoint topLeft = box.topLeft()
                + QPoint((box.width() - int(std::lround(logical.width()))) / 2,
                    (box.height() - int(std::lround(logical.height()))) / 2);
            painter.drawPixmap(topLeft, pixmap);
        }
    }

    // A measured caption narrower than the rectangle, even by its rounding, is what eliding would
    // return. The separator of length variants is measured otherwise by the two: eliding decides then.
    const bool fits = measured && m_captionAdvance < textRect.width()
        && !m_caption.contains(QChar(kLengthVariantSeparator));
    painter.setPen(textColor);
    const QRect captionRect = mirrored(textRect);
    painter.drawText(captionRect,
        int(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter)) | Qt::TextSingleLine,
        fits ? m_caption : metrics.elidedText(m_caption, Qt::ElideRight, textRect.width()));

    if (!shortcutRect.isNull()) {
        painter.setPen(shortcutColor);
        painter.drawText(
            mirrored(shortcutRect), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, m_shortcutText);
    }
}

CommandMoreButton::CommandMoreButton(QWidget *parent)
    : Button(parent)
{
    markCommandAccessibleWidget(this, CommandAccessibleRole::MoreButton);
    setVeloraStyle(Subtle);
    setVeloraLayout(IconOnly);
    setIconGlyph(Typography::Icons::More, kBarIconSize, Typography::FontFamily::VeloraIcons);
    setFocusVisual(true);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(kCommandHeight, commandExtent(*this));
    const QString text = QCoreApplication::translate("velora::menus_toolbars::CommandBar", "More commands");
    setToolTip(text);
    setAccessibleName(text);
    setProperty(kCommandTextProperty, text);
    setExpandedState(false, false);
}

CommandMoreButton::~CommandMoreButton() = default;

void CommandMoreButton::setExpandedState(bool expanded, bool expandable)
{
    updateCommandExpandedAccessibility(this, expanded, expandable);
}

} // namespace velora::menus_toolbars::detail
