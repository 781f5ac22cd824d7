#include "menus_toolbars/VeloraMenu.h"

#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/LayoutDirection_p.h"
#include "core/MotionPolicy.h"
#include "core/Painting.h"
#include "core/Painting_p.h"
#include "core/ScreenExtent_p.h"
#include "core/StateColors_p.h"
#include "menus_toolbars/VeloraMenu_p.h"
#include "windowing/compatibility/RuntimePlatformCapabilities_p.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QAction>
#include <QtGui/QActionEvent>
#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velora::menus_toolbars {

namespace {

constexpr int kTranslucentShadowMargin = 16;
constexpr int kRowGlyphPixelSize = 12;
constexpr int kShortcutSlack = 6;
constexpr int kMinimumTextHeight = 16;
constexpr int kShadowLayers = 10;
constexpr double kShadowStrength = 0.18;

const QString kStyleSheetFormat = QStringLiteral(
    "QMenu { background-color: transparent; border: 0px; padding: 0px; }"
    "QMenu::item { background-color: transparent; padding: %1px 0px; margin: 0px; }"
    "QMenu::separator { height: %2px; }");

bool countsForColumns(const QAction *action)
{
    return action && action->isVisible() && !action->isSeparator();
}

int textWidth(const QFontMetrics &metrics, const QString &text)
{
    return std::max(metrics.boundingRect(text).width(), metrics.horizontalAdvance(text));
}

bool hasSubmenuAction(const VeloraMenu *menu)
{
    const auto actions = menu->actions();
    return std::any_of(actions.cbegin(), actions.cend(),
        [](QAction *action) { return countsForColumns(action) && action->menu(); });
}

bool hasLeadingAction(const VeloraMenu *menu)
{
    const auto actions = menu->actions();
    return std::any_of(actions.cbegin(), actions.cend(), [](QAction *action) {
        return countsForColumns(action) && (action->isCheckable() || !action->icon().isNull());
    });
}

int maxShortcutWidth(const VeloraMenu *menu, const QFontMetrics &metrics)
{
    int widest = 0;
    for (QAction *action : menu->actions()) {
        if (countsForColumns(action))
            widest = std::max(widest, textWidth(metrics, menu->shortcutTextForAction(action)));
    }
    return widest > 0 ? widest + kShortcutSlack : 0;
}

// The widths of the leading (check mark or icon), shortcut and trailing (chevron) columns.
struct Columns
{
    int leading = 0;
    int shortcut = 0;
    int trailing = 0;
};

// Follows the pointer over a menu: a move to a new place makes the pointer the one that chose the
// current row. Qt may send a move without one when a menu opens under a resting pointer.
class PointerFollower final : public QObject
{
public:
    PointerFollower(VeloraMenu *menu, VeloraMenuPrivate *state)
        : QObject(menu)
        , m_menu(menu)
        , m_state(state)
    {
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_menu && event->type() == QEvent::MouseMove) {
            // Whole pixels, as the cursor position taken at showing has them.
            const QPoint global = static_cast<const QMouseEvent *>(event)->globalPosition().toPoint();
            if (global != m_state->lastPointer) {
                m_state->lastPointer = global;
                if (!m_state->pointerCurrent) {
                    m_state->pointerCurrent = true;
                    m_menu->update();
                }
            }
        }
        return false;
    }

private:
    VeloraMenu *const m_menu;
    VeloraMenuPrivate *const m_state;
};

// Whether Qt laid the rows out in more than one column (it does when they exceed the screen's height).
// Qt's row rectangles must be current: QMenu::sizeHint() brings them up to date.
bool wrapsIntoColumns(const VeloraMenu *menu)
{
    std::optional<int> left;
    for (QAction *action : menu->actions()) {
        if (!action->isVisible())
            continue;
        const QRect row = menu->actionGeometry(action);
        if (!row.isValid())
            continue;
        if (left && *left != row.left())
            return true;
        left = row.left();
    }
    return false;
}

// The row of an action as this menu lays it out from the left (the painting mirrors it right to
// left): the surface's full width in one column; in columns, the place Qt gave the row, where Qt
// also finds it under the pointer.
QRect logicalRow(const VeloraMenu *menu, const QRect &geometry, int shadowMargin, bool inColumns)
{
    if (inColumns)
        return velora::detail::visualRect(menu->layoutDirection(), menu->rect(), geometry);
    return QRect(QPoint(shadowMargin, geometry.top()),
        QPoint(menu->width() - 1 - shadowMargin, geometry.bottom()));
}

Columns columnsOf(const VeloraMenu *menu, const VeloraElement::Spacing &spacing)
{
    const QFontMetrics metrics(menu->font());
    Columns columns;
    columns.leading = hasLeadingAction(menu) ? spacing.controlHeight.small : 0;
    columns.trailing = hasSubmenuAction(menu) ? spacing.controlHeight.small : spacing.gap.normal;
    columns.shortcut = maxShortcutWidth(menu, metrics);
    return columns;
}

// A menu is a window of its own: it takes the theme override of the widgets it belongs to, while it
// shows and whenever they change it.
void followOwnersThemeOverride(VeloraMenu *menu)
{
    QVariant inherited;
    for (const QWidget *ancestor = menu->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QVariant value = ancestor->property(kThemeOverrideProperty);
        if (value.isValid()) {
            inherited = value;
            break;
        }
    }
    const QVariant own = menu->property(kThemeOverrideProperty);
    if (inherited.isValid() ? own == inherited : !own.isValid())
        return;
    menu->setProperty(kThemeOverrideProperty, inherited);
    static_cast<VeloraElement *>(menu)->onThemeUpdated();
}

} // namespace

namespace detail {

QString removeAccessMarkers(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            // "&&" is a literal ampersand; a lone "&" marks the next character (or nothing at the end).
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

QString menuLabelText(const QString &text)
{
    return removeAccessMarkers(text.left(text.indexOf(QLatin1Char('\t'))));
}

QString derivedIconText(QString text)
{
    text.remove(QLatin1String("..."));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&'))
            text.remove(i, 1);
    }
    return text.trimmed();
}

QString ownIconText(const QAction *action)
{
    if (!action)
        return {};
    const QString iconText = action->iconText();
    return iconText == derivedIconText(action->text()) ? QString() : iconText;
}

bool popupLayeringAllowed()
{
    if (qEnvironmentVariableIsSet("SKIP_VISUAL_TEST"))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void appendVisibleMenuChain(QList<VeloraMenu *> &chain, VeloraMenu *menu)
{
    if (!menu || !menu->isVisible() || chain.contains(menu))
        return;
    chain.append(menu);
    for (QAction *action : menu->actions())
        appendVisibleMenuChain(chain, qobject_cast<VeloraMenu *>(action->menu()));
}

} // namespace detail

VeloraMenu::VeloraMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
    , d_ptr(std::make_unique<VeloraMenuPrivate>())
{
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Popup | Qt::FramelessWindowHint
        | Qt::NoDropShadowWindowHint);

    d_ptr->translucentSurface = compatibility::detail::runtimePlatformCapabilities().translucentPopupMenus;
    d_ptr->shadowMargin = d_ptr->translucentSurface ? kTranslucentShadowMargin : 0;

    setAttribute(Qt::WA_TranslucentBackground, d_ptr->translucentSurface);
    setAttribute(Qt::WA_OpaquePaintEvent, !d_ptr->translucentSurface);
    setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    setContentsMargins(d_ptr->shadowMargin, d_ptr->shadowMargin, d_ptr->shadowMargin, d_ptr->shadowMargin);

    // Qt's own menu animation would show the unpainted window sliding in; it is switched off for the
    // turn of the event loop in which this menu opens.
    connect(this, &QMenu::aboutToShow, this, [this] {
        if (!QApplication::isEffectEnabled(Qt::UI_AnimateMenu))
            return;
        setProperty(detail::kRestoreNativeMenuAnimationsProperty, true);
        QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
        QTimer::singleShot(0, qApp, [menu = QPointer<VeloraMenu>(this)] {
            if (menu) {
                if (!menu->property(detail::kRestoreNativeMenuAnimationsProperty).toBool())
                    return;
                menu->setProperty(detail::kRestoreNativeMenuAnimationsProperty, false);
            }
            QApplication::setEffectEnabled(Qt::UI_AnimateMenu, true);
        });
    });

    new PointerFollower(this, d_ptr.get());
    d_ptr->themeFollower = std::make_unique<velora::detail::ThemeSourceFollower>(
        [this]() -> QObject * { return isVisible() ? parentWidget() : nullptr; },
        [this] { followOwnersThemeOverride(this); });

    setFont(themeFont(d_ptr->fontStyle).toQFont());
    onThemeUpdated();
}

VeloraMenu::~VeloraMenu() = default;

Typography::FontRole VeloraMenu::fontStyle() const
{
    return d_ptr->fontStyle;
}

void VeloraMenu::setFontStyle(Typography::FontRole role)
{
    if (d_ptr->fontStyle == role)
        return;
    d_ptr->fontStyle = role;
    onThemeUpdated();
    Q_EMIT fontStyleChanged();
}

void VeloraMenu::setItemLayoutMetrics(int verticalPadding, int separatorHeight)
{
    d_ptr->itemVerticalPadding = velora::detail::boundedExtent(verticalPadding);
    d_ptr->separatorHeight = velora::detail::boundedExtent(separatorHeight, 1);
    setStyleSheet(kStyleSheetFormat.arg(d_ptr->itemVerticalPadding).arg(d_ptr->separatorHeight));
}

QString VeloraMenu::shortcutTextForAction(QAction *action) const
{
    if (!action || action->isSeparator())
        return {};
    const QVariant property = action->property(detail::kShortcutTextProperty);
    if (property.isValid()) {
        const QString text = property.toString().trimmed();
        if (!text.isEmpty())
            return text;
    }
    if (action->shortcut().isEmpty()) {
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        return tab < 0 ? QString() : text.mid(tab + 1).trimmed();
    }
    return action->shortcut().toString(QKeySequence::NativeText);
}

QRect VeloraMenu::itemShortcutGeometry(QAction *action) const
{
    if (!action)
        return {};
    const QRect geometry = actionGeometry(action);
    if (!geometry.isValid() || shortcutTextForAction(action).isEmpty())
        return {};
    const Spacing spacing = themeSpacing();
    const Columns columns = columnsOf(this, spacing);
    if (columns.shortcut == 0)
        return {};
    const QRect row = logicalRow(this, geometry, d_ptr->shadowMargin, wrapsIntoColumns(this));
    const int left = std::max(
        row.right() + 1 - spacing.padding.controlH - columns.trailing - columns.shortcut, row.left());
    return velora::detail::visualRect(
        layoutDirection(), rect(), QRect(left, row.top(), columns.shortcut, row.height()));
}

QRect VeloraMenu::itemSubmenuIndicatorGeometry(QAction *action) const
{
    if (!action || !action->menu())
        return {};
    const QRect geometry = actionGeometry(action);
    if (!geometry.isValid())
        return {};
    const QRect row = logicalRow(this, geometry, d_ptr->shadowMargin, wrapsIntoColumns(this));
    const Spacing spacing = themeSpacing();
    const int side = spacing.controlHeight.small;
    const int right = row.right() - spacing.padding.controlH;
    return velora::detail::visualRect(layoutDirection(), rect(),
        QRect(right - side + 1, row.top() + (row.height() - side) / 2, side, side));
}

int VeloraMenu::columnWidth() const
{
    const QFontMetrics metrics(font());
    const Spacing spacing = themeSpacing();
    const Columns columns = columnsOf(this, spacing);

    int widestLabel = 0;
    for (QAction *action : actions()) {
        if (countsForColumns(action))
            widestLabel = std::max(widestLabel, textWidth(metrics, detail::menuLabelText(action->text())));
    }

    int width = columns.leading + 2 * (spacing.padding.controlH + spacing.gap.tight);
    if (widestLabel > 0)
        width += widestLabel + 2;
    if (columns.shortcut > 0)
        width += columns.shortcut + spacing.gap.section;
    width += columns.trailing;
    return width + 2 * d_ptr->shadowMargin;
}

void VeloraMenu::updateMinimumWidth()
{
    // Qt makes every column of rows at least the minimum width wide: a minimum taken from the whole
    // menu's hint would widen a menu of several columns again at each change.
    setMinimumWidth(columnWidth());
}

QSize VeloraMenu::sizeHint() const
{
    const QSize base = QMenu::sizeHint();
    const int width = columnWidth();
    if (wrapsIntoColumns(this)) {
        // Rows too many for the screen's height stand in columns side by side; Qt's measure holds
        // them all, each column at least as wide as the minimum width.
        return QSize(std::max(width, base.width()), base.height());
    }

    const QFontMetrics metrics(font());
    const int rowHeight
        = std::max(std::max(metrics.height(), kMinimumTextHeight) + 2 * d_ptr->itemVerticalPadding,
            themeSpacing().controlHeight.small);
    const QMargins margins = contentsMargins();
    int height = margins.top() + margins.bottom();
    for (QAction *action : actions()) {
        if (action->isVisible())
            height += action->isSeparator() ? d_ptr->separatorHeight : rowHeight;
    }

    return QSize(std::max(width, base.width()), std::max(height, base.height()));
}

void VeloraMenu::mousePressEvent(QMouseEvent *event)
{
    const QPointer<VeloraMenu> alive(this);
    QMenu::mousePressEvent(event);
    if (!alive)
        return;
    normalizePopupLayering();
    QTimer::singleShot(0, this, &VeloraMenu::normalizePopupLayering);
}

void VeloraMenu::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<VeloraMenu> alive(this);
    QMenu::mouseReleaseEvent(event);
    if (!alive)
        return;
    normalizePopupLayering();
    QTimer::singleShot(0, this, &VeloraMenu::normalizePopupLayering);
}

void VeloraMenu::keyPressEvent(QKeyEvent *event)
{
    if (d_ptr->pointerCurrent) {
        d_ptr->pointerCurrent = false;
        update();
    }
    if (event->key() != Qt::Key_unknown) {
        const QKeySequence typed(QKeyCombination(event->modifiers(), Qt::Key(event->key())));
        for (QAction *action : actions()) {
            if (action->isSeparator() || action->menu() || !action->isEnabled() || !action->isVisible()
                || action->shortcut().isEmpty()) {
                continue;
            }
            if (action->shortcut().matches(typed) == QKeySequence::ExactMatch) {
                setActiveAction(action);
                event->accept();
                action->activate(QAction::Trigger);
                return;
            }
        }
    }
    QMenu::keyPressEvent(event);
}

void VeloraMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const Colors colors = themeColors();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), d_ptr->translucentSurface ? QColor(Qt::transparent) : colors.bgLayer);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const double progress = std::clamp(d_ptr->entranceProgress, 0.0, 1.0);
    painter.setOpacity(d_ptr->translucentSurface ? progress : 1.0);

    const auto actionList = actions();
    QRect rows;
    for (QAction *action : actionList) {
        if (action->isVisible())
            rows = rows.united(actionGeometry(action));
    }
    if (!rows.isValid())
        return;

    const QRect surface = rect().marginsRemoved(
        QMargins(d_ptr->shadowMargin, d_ptr->shadowMargin, d_ptr->shadowMargin, d_ptr->shadowMargin));
    if (d_ptr->translucentSurface) {
        // The entrance reveals the shadow from the top; the surface itself only fades in.
        if (progress < 1.0)
            painter.setClipRect(QRectF(0, 0, width(), height() * progress));
        drawShadow(painter, surface);
    }

    const Radius radius = themeRadius();
    const Spacing spacing = themeSpacing();
    painter.save();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(surface), radius.overlay, radius.overlay);
    painter.setClipPath(outline, Qt::ReplaceClip);
    painting::paintRoundedSurface(painter, QRectF(surface), { colors.bgLayer, colors.strokeCard, 1.0, double(radius.overlay) });

    painter.setFont(font());
    const QFontMetrics metrics(font());
    const Columns columns = columnsOf(this, spacing);
    const int shortcutColumn = columns.shortcut > 0 ? columns.shortcut + spacing.gap.section : 0;
    const Qt::LayoutDirection direction = layoutDirection();
    // A painter starts with the application's direction; labels read by the menu's.
    painter.setLayoutDirection(direction);
    const bool inColumns = wrapsIntoColumns(this);
    const bool rightToLeft = direction == Qt::RightToLeft;
    QAction *active = activeAction();
    // The row keys made current shows the focus indicator: in a menu it is the only sign of the row
    // Enter chooses, and the hover fill alone barely stands out from the surface.
    const bool keyboardCurrent
        = isVisible() && !d_ptr->pointerCurrent && velora::detail::isKeyboardInteraction();

    for (QAction *action : actionList) {
        if (!action->isVisible())
            continue;
        const QRect row = logicalRow(this, actionGeometry(action), d_ptr->shadowMargin, inColumns);
        // Where the row is on the screen; the logical row's insets below are mirrored right to left.
        const QRect shown = velora::detail::visualRect(direction, rect(), row);
        if (!shown.intersects(surface))
            continue;

        if (action->isSeparator()) {
            // A one-pixel band on whole pixels: a stroked line between them would be blurred.
            const int y = (shown.top() + shown.bottom()) / 2;
            const int inset = spacing.gap.tight;
            painter.fillRect(QRect(QPoint(shown.left() + inset, y), QPoint(shown.right() - inset, y)),
                colors.strokeDivider);
            continue;
        }

        const bool enabled = action->isEnabled();
        const QColor primary = enabled ? colors.textPrimary : colors.textDisabled;
        const QColor secondary = enabled ? colors.textSecondary : colors.textDisabled;

        // The highlight follows the pointer and the keyboard alone.
        if (detail::menuRowTakesCurrentFill(enabled, action == active)) {
            const QRectF band(shown.adjusted(spacing.gap.tight, 1, -spacing.gap.tight, -1));
            const QColor highlight = colors.subtleSecondary;
            if (highlight.isValid() && highlight.alpha() > 0) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(highlight);
                painter.drawRoundedRect(band, radius.control, radius.control);
                painter.setBrush(Qt::NoBrush);
            }
            // Where the fill is lost on the surface (high contrast), the row is outlined instead.
            velora::detail::paintStateOutline(
                painter, band, radius.control, *this, highlight, colors.bgLayer);
            if (keyboardCurrent) {
                painting::detail::paintFocusIndicator(
                    painter, band, radius.control, colors.strokeFocusOuter, colors.strokeFocusInner);
            }
        }

        if (columns.leading > 0) {
            const QRect cell = velora::detail::visualRect(direction, rect(),
                QRect(row.left() + spacing.gap.tight, row.top() + (row.height() - columns.leading) / 2,
                    columns.leading, columns.leading));
            if (action->isCheckable() && action->isChecked()) {
                painter.setPen(primary);
                Typography::Icons::paintGlyph(
                    painter, QRectF(cell), Typography::Icons::CheckMark, kRowGlyphPixelSize, Qt::AlignCenter);
            } else if (!action->icon().isNull()) {
                const int side = std::min(Typography::IconSize::Standard, columns.leading);
                QRect iconRect(0, 0, side, side);
                iconRect.moveCenter(cell.center());
                const QIcon::Mode mode = !enabled ? QIcon::Disabled
                    : action == active            ? QIcon::Active
                                                  : QIcon::Normal;
                action->icon().paint(&painter, iconRect, Qt::AlignCenter, mode,
                    action->isChecked() ? QIcon::On : QIcon::Off);
            }
        }

        const int labelX = row.left() + spacing.padding.controlH + columns.leading;
        const int labelLimit = row.right() - spacing.padding.controlH - columns.trailing - shortcutColumn;
        const int baseline = row.top() + (row.height() - metrics.height()) / 2 + metrics.ascent();
        if (labelLimit >= labelX) {
            const QString label = detail::menuLabelText(action->text());
            // A point is where the text starts: right to left, it ends at the mirrored start.
            const int x = rightToLeft
                ? rect().left() + rect().right() + 1 - labelX - metrics.horizontalAdvance(label)
                : labelX;
            painter.setPen(primary);
            painter.drawText(QPoint(x, baseline), label);
        }

        const QRect shortcutRect = itemShortcutGeometry(action);
        if (shortcutRect.isValid()) {
            const QString text = shortcutTextForAction(action);
            const int right = shortcutRect.x() + shortcutRect.width() - kShortcutSlack;
            const int x
                = rightToLeft ? shortcutRect.x() + kShortcutSlack : right - metrics.horizontalAdvance(text);
            painter.setPen(secondary);
            painter.drawText(QPoint(x, baseline), text);
        }

        if (action->menu()) {
            painter.setPen(secondary);
            Typography::Icons::paintGlyph(painter, QRectF(itemSubmenuIndicatorGeometry(action)),
                rightToLeft ? Typography::Icons::ChevronLeftMed : Typography::Icons::ChevronRightMed,
                kRowGlyphPixelSize, Qt::AlignCenter);
        }
    }
    painter.restore();
}

void VeloraMenu::drawShadow(QPainter &painter, const QRect &surface)
{
    const Elevation::Shadow shadow = themeShadow(Elevation::Level::High);
    const int radius = themeRadius().overlay;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kShadowLayers; ++i) {
        QColor color = shadow.color;
        color.setAlphaF(float((1.0 - double(i) / kShadowLayers) * shadow.opacity * kShadowStrength));
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(surface.adjusted(-i, -i, i, i).translated(0, 2)), radius + i, radius + i);
    }
    painter.restore();
}

void VeloraMenu::updateSurfaceMask()
{
    const int w = width();
    const int h = height();
    if (d_ptr->translucentSurface || w <= 0 || h <= 0) {
        if (d_ptr->surfaceMaskApplied) {
            clearMask();
            d_ptr->surfaceMaskApplied = false;
        }
        return;
    }

    int r = themeRadius().overlay;
    int diameter = 2 * r;
    const int shorter = std::min(w, h);
    if (diameter >= shorter) {
        r = shorter / 2;
        diameter = shorter;
    }
    QRegion region(0, 0, w, h);
    if (r > 0) {
        region = QRegion(r, 0, w - 2 * r, h);
        region += QRegion(0, r, w, h - 2 * r);
        region += QRegion(0, 0, diameter, diameter, QRegion::Ellipse);
        region += QRegion(w - diameter, 0, diameter, diameter, QRegion::Ellipse);
        region += QRegion(0, h - diameter, diameter, diameter, QRegion::Ellipse);
        region += QRegion(w - diameter, h - diameter, diameter, diameter, QRegion::Ellipse);
    }
    if (mask() != region)
        setMask(region);
    d_ptr->surfaceMaskApplied = true;
}

void VeloraMenu::normalizePopupLayering()
{
    if (!isVisible() || !detail::popupLayeringAllowed())
        return;
    VeloraMenu *root = this;
    while (auto *parentMenu = qobject_cast<VeloraMenu *>(root->parent()))
        root = parentMenu;
    QList<VeloraMenu *> chain;
    detail::appendVisibleMenuChain(chain, root);
    for (VeloraMenu *menu : std::as_const(chain))
        menu->raise();
}

void VeloraMenu::resizeEvent(QResizeEvent *event)
{
    QMenu::resizeEvent(event);
    updateSurfaceMask();
}

void VeloraMenu::actionEvent(QActionEvent *event)
{
    QMenu::actionEvent(event);
    QAction *action = event->action();
    switch (event->type()) {
    case QEvent::ActionAdded:
        if (action && !action->isSeparator() && !d_ptr->triggerConnections.contains(action)) {
            d_ptr->triggerConnections.insert(action,
                connect(action, &QAction::triggered, this, [this, action] { closeChainAfterTrigger(action); }));
        }
        break;
    case QEvent::ActionRemoved:
        if (action)
            disconnect(d_ptr->triggerConnections.take(action));
        break;
    default:
        break;
    }
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged
        || event->type() == QEvent::ActionRemoved) {
        updateMinimumWidth();
        updateGeometry();
        update();
    }
}

void VeloraMenu::closeChainAfterTrigger(QAction *action)
{
    if (action->isSeparator() || action->menu())
        return;
    // Hiding runs application slots (aboutToHide), which may delete menus further up.
    QList<QPointer<QMenu>> chain;
    for (QObject *object = this; object; object = object->parent()) {
        if (auto *menu = qobject_cast<QMenu *>(object))
            chain.append(menu);
    }
    for (const QPointer<QMenu> &menu : std::as_const(chain)) {
        if (menu)
            menu->hide();
    }
}

void VeloraMenu::setVisible(bool visible)
{
    // The menu takes its place before its window is shown, where Qt chose the screen of the point it
    // was asked for. Moved inside its first showing, the window would be placed by another screen.
    if (visible && !isVisible()) {
        const QPointer<VeloraMenu> alive(this);
        placeForShowing();
        if (!alive)
            return;
        d_ptr->placedForShowing = true;
    }
    QMenu::setVisible(visible);
}

void VeloraMenu::placeForShowing()
{
    followOwnersThemeOverride(this);

    const QSize hint = sizeHint();
    if (size() != hint) {
        resize(hint);
        updateGeometry();
    }

    // Qt places the window's corner; the surface sits inside the shadow margin and a little below.
    const int dy = d_ptr->shadowMargin - themeSpacing().gap.tight;
    const bool submenu = qobject_cast<QMenu *>(parentWidget());
    const int dx = submenu ? dy : d_ptr->shadowMargin;
    // A library opener that hangs the menu from its top-right corner says so whatever the menu's own
    // direction: the menu takes the application's, and its opener may stand in a right-to-left window
    // of a left-to-right application. Right to left, Qt places a submenu, and a menu at the pointer, by
    // its top-right corner too; a menu at any other point keeps its top-left corner there.
    bool fromTopRight = property(velora::detail::kMenuOpensAtTopRightProperty).toBool();
    if (!fromTopRight && layoutDirection() == Qt::RightToLeft) {
        const QPoint pointer = QCursor::pos();
        fromTopRight = submenu
            || (std::abs(geometry().right() + 1 - pointer.x()) <= 3
                && std::abs(geometry().top() - pointer.y()) <= 3);
    }
    move(pos() - QPoint(fromTopRight ? -dx : dx, dy));
}

void VeloraMenu::showEvent(QShowEvent *event)
{
    QMenu::showEvent(event);
    d_ptr->pointerCurrent = false;
    d_ptr->lastPointer = QCursor::pos();

    if (property(detail::kRestoreNativeMenuAnimationsProperty).toBool()) {
        setProperty(detail::kRestoreNativeMenuAnimationsProperty, false);
        QApplication::setEffectEnabled(Qt::UI_AnimateMenu, true);
    }

    // A showing that bypassed setVisible() still takes its theme and place.
    if (!d_ptr->placedForShowing)
        placeForShowing();
    d_ptr->placedForShowing = false;
    updateSurfaceMask();

    normalizePopupLayering();
    QTimer::singleShot(0, this, &VeloraMenu::relayoutAfterShow);

    if (auto *previous = findChild<QVariantAnimation *>(
            QLatin1String(detail::kMenuEntranceAnimationName), Qt::FindDirectChildrenOnly)) {
        previous->stop();
        delete previous;
    }

    if (d_ptr->translucentSurface) {
        d_ptr->entranceProgress = 0.0;
        const Animation motion = themeAnimation();
        auto *animation = new QVariantAnimation(this);
        animation->setObjectName(QLatin1String(detail::kMenuEntranceAnimationName));
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(motion.decelerate);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            d_ptr->entranceProgress = value.toDouble();
            update();
        });
        velora::detail::startMotionTransition(animation, motion.fast, true, QAbstractAnimation::DeleteWhenStopped);
    } else {
        d_ptr->entranceProgress = 1.0;
        update();
    }
}

void VeloraMenu::relayoutAfterShow()
{
    const QSize hint = sizeHint();
    const auto actionList = actions();
    const bool rowMissing = std::any_of(actionList.cbegin(), actionList.cend(), [this](QAction *action) {
        return countsForColumns(action) && !actionGeometry(action).isValid();
    });
    if (size() != hint)
        resize(hint);
    // A resize through a different size makes Qt lay the rows out again.
    if (rowMissing) {
        resize(hint.width(), hint.height() + 1);
        resize(hint);
    }
    updateSurfaceMask();
    normalizePopupLayering();
    update();
}

void VeloraMenu::onThemeUpdated()
{
    if (!d_ptr)
        return;
    setFont(themeFont(d_ptr->fontStyle).toQFont());
    const Spacing spacing = themeSpacing();
    const int m = d_ptr->shadowMargin;
    setContentsMargins(m, m + spacing.gap.tight, m, m + spacing.gap.tight);
    setItemLayoutMetrics(spacing.padding.listItemV, spacing.gap.normal + 1);
    updateMinimumWidth();
    // Polishing with the transparent style sheet marks the widget as not opaque; an opaque surface
    // paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent, !d_ptr->translucentSurface);
    updateSurfaceMask();
    updateGeometry();
    update();
}

} // namespace velora::menus_toolbars
