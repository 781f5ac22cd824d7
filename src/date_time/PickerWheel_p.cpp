#include "date_time/PickerWheel_p.h"

#include "basicinput/Button.h"
#include "core/IconCatalog.h"
#include "core/KeyboardFocus_p.h"
#include "core/MotionPolicy.h"
#include "core/Painting_p.h"
#include "core/StateColors_p.h"
#include "core/Typography.h"
#include "dialogs_flyouts/Popup_p.h"
#include "scrolling/ScrollingClock_p.h"

#include <QtCore/QVarLengthArray>
#include <QtCore/QVariantAnimation>
#include <QtGui/QBackingStore>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPaintEngine>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmapCache>
#include <QtGui/QTextOption>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velora::date_time::detail {

namespace {

constexpr int kNavButtonHeight = 24;
constexpr int kRowCount = 7;
constexpr int kSelectedRow = 3;
constexpr int kWheelStep = 120;
constexpr qint64 kWheelGapMs = 120;
constexpr int kPanelTop = 8;
constexpr int kActionHeight = 33;

QPoint roundedPoint(const QPointF &point)
{
    return QPoint(static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y())));
}

bool paintable(const QColor &color)
{
    return color.isValid() && color.alpha() > 0;
}

// More texts than a year wheel shows in a long scroll; the cache starts afresh beyond that.
constexpr qsizetype kRowTextCacheLimit = 256;

// Where a laid-out line goes so that it lands where QPainter::drawText(rect, alignment | Qt::AlignVCenter,
// text) puts it: the horizontal alignment mirrored for right-to-left, the line box of ascent plus descent
// centred.
QPointF rowTextPosition(const QRect &rect, Qt::Alignment alignment, Qt::LayoutDirection direction,
    const QStaticText &text, qreal lineHeight)
{
    const Qt::Alignment visual = QStyle::visualAlignment(direction, alignment);
    const qreal width = text.size().width();
    qreal x = rect.x();
    if (visual & Qt::AlignRight)
        x += rect.width() - width;
    else if (visual & Qt::AlignHCenter)
        x += (rect.width() - width) / 2;
    return QPointF(x, rect.y() + (rect.height() - lineHeight) / 2);
}

QString colorKey(const QColor &color)
{
    // An invalid colour paints differently from every valid one, so it must not share a key with any.
    return color.isValid() ? QString::number(quint64(color.rgba64()), 16) : QStringLiteral("-");
}

// Draws the square-capped line (x, top)-(x, bottom) of the painter's pen as flat-capped pieces of a few
// rows each, which cover the same pixels alike. Qt hands a blend of many rows to its GUI thread pool, and
// for a one-pixel line that hand-off costs more than the line, far more on a busy machine; it happens on
// every opening of a flyout.
void drawVerticalDivider(QPainter &painter, qreal x, qreal top, qreal bottom)
{
    constexpr int kRowsPerPiece = 32;
    QPen pen = painter.pen();
    const qreal extent = pen.capStyle() == Qt::SquareCap ? pen.widthF() / 2 : 0.0;
    pen.setCapStyle(Qt::FlatCap);
    painter.save();
    painter.setPen(pen);
    const qreal end = bottom + extent;
    for (qreal y = top - extent; y < end;) {
        const qreal next = std::min(end, std::floor(y) + kRowsPerPiece);
        painter.drawLine(QPointF(x, y), QPointF(x, next));
        y = next;
    }
    painter.restore();
}

} // namespace

int pickerRowHeight(const QFont &font)
{
    return std::max(40, QFontMetrics(font).height() + 12);
}

int pickerEntryHeight(const QFont &font)
{
    return std::max(32, QFontMetrics(font).height() + 12);
}

int pickerColumnHeight(const QFont &font)
{
    return kRowCount * pickerRowHeight(font) + 2 * kNavButtonHeight;
}

int wrappedPickerValue(qint64 value, int minimum, int maximum)
{
    const qint64 span = qint64(maximum) - minimum + 1;
    if (span <= 0)
        return minimum;
    qint64 r = (value - minimum) % span;
    if (r < 0)
        r += span;
    return int(minimum + r);
}

Qt::Alignment normalizedPickerHorizontalAlignment(Qt::Alignment requested, Qt::Alignment fallback)
{
    if (requested & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (requested & Qt::AlignRight)
        return Qt::AlignRight;
    if (requested & Qt::AlignLeft)
        return Qt::AlignLeft;
    return fallback;
}

QList<int> distributedPickerWidths(const QList<int> &weights, int total)
{
    QList<int> widths;
    if (weights.isEmpty() || total <= 0)
        return widths;
    qint64 sum = 0;
    for (int weight : weights)
        sum += std::max(weight, 1);
    qint64 remaining = total;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        const int weight = std::max(weights.at(i), 1);
        const qint64 share = i == weights.size() - 1
            ? remaining
            : qRound64(double(remaining) * weight / double(std::max<qint64>(sum, 1)));
        widths.append(int(std::max<qint64>(share, 0)));
        sum -= weight;
        remaining -= share;
    }
    return widths;
}

QList<QRect> pickerFaceSegments(const QRect &face, const QList<int> &preferred)
{
    QList<QRect> segments;
    if (face.isEmpty() || preferred.isEmpty())
        return segments;
    qint64 total = 0;
    for (int width : preferred)
        total += width;
    int x = face.left();
    int remaining = face.width();
    for (qsizetype i = 0; i < preferred.size(); ++i) {
        int width = remaining;
        if (i + 1 < preferred.size()) {
            const int share = total > 0 ? qRound(double(face.width()) * preferred.at(i) / double(total)) : 0;
            width = std::min(remaining, std::max(32, share));
        }
        segments.append(QRect(x, face.top(), width, face.height()));
        x += width;
        remaining -= width;
    }
    return segments;
}

namespace {

// The rectangles of picker, in its own coordinates, that the opaque wheels of panel hide: the panel's
// flyout lies above the picker in the same window, shown and fully opaque. Empty when anything of that
// is unsure. Offsets are summed along the parents once instead of mapping every widget to the window.
QVarLengthArray<QRect, 4> pickerRectsUnderWheels(const QWidget *picker, const PickerWheelPanel *panel)
{
    QVarLengthArray<QRect, 4> hidden;
    if (!picker || !panel || !panel->isVisible() || panel->window() != picker->window())
        return hidden;
    // Every widget from the panel up to the sibling of the picker's branch must show its wheels as they
    // are: no mask, and no effect other than a fully opaque fade.
    QRect clip(QPoint(), panel->size()); // in the panel's coordinates
    QPoint panelOrigin; // the panel's origin in the coordinates of surface's parent, once moved up
    const QWidget *surface = panel;
    const QWidget *common = nullptr;
    while (surface && !surface->isWindow()) {
        if (!surface->mask().isEmpty())
            return hidden;
        if (const QGraphicsEffect *effect = surface->graphicsEffect(); effect && effect->isEnabled()) {
            const auto *fade = qobject_cast<const QGraphicsOpacityEffect *>(effect);
            if (!fade || fade->opacity() < 1.0)
                return hidden;
        }
        clip &= QRect(-panelOrigin, surface->size());
        panelOrigin += surface->pos();
        const QWidget *parent = surface->parentWidget();
        if (parent && parent->isAncestorOf(picker)) {
            common = parent;
            break;
        }
        surface = parent;
    }
    if (!common)
        return hidden;
    // A picker that became a window of its own while open holds the flyout itself: a child always
    // lies above its parent, and the picker's origin is the origin of the panel's offsets.
    QPoint pickerOrigin;
    if (common != picker) {
        // Siblings stack in the order of their parent's children: the flyout must come after the
        // picker's branch.
        pickerOrigin = picker->pos();
        const QWidget *branch = picker;
        while (branch->parentWidget() != common) {
            branch = branch->parentWidget();
            pickerOrigin += branch->pos();
        }
        const QObjectList &stack = common->children();
        if (stack.indexOf(const_cast<QWidget *>(surface)) < stack.indexOf(const_cast<QWidget *>(branch)))
            return hidden;
    }

    const QPoint toPicker = panelOrigin - pickerOrigin;
    const QRect shownInPicker = clip.translated(toPicker) & picker->rect();
    for (const PickerWheelColumn *column : panel->visibleColumns()) {
        if (!column->isVisible() || !column->testAttribute(Qt::WA_OpaquePaintEvent))
            continue;
        const QRect shown = column->geometry().translated(toPicker) & shownInPicker;
        if (!shown.isEmpty())
            hidden.append(shown);
    }
    return hidden;
}

} // namespace

QRegion pickerAreaUnderWheels(const QWidget *picker, const PickerWheelPanel *panel)
{
    QRegion hidden;
    for (const QRect &rect : pickerRectsUnderWheels(picker, panel))
        hidden += rect;
    return hidden;
}

bool pickerPaintHiddenByWheels(const QWidget *picker, const QPaintEvent *event, const PickerWheelPanel *panel)
{
    if (!panel || !panel->isVisible())
        return false;
    // Only a paint into the window's backing store may be left out. While the store paints a widget it
    // holds no active painter and clips to exactly that widget's exposed area; a grab paints elsewhere.
    QBackingStore *store = picker->window()->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    QPaintEngine *engine = device ? device->paintEngine() : nullptr;
    if (!engine || engine->isActive())
        return false;
    const QRegion &exposed = event->region();
    QRegion expected(exposed.boundingRect().translated(picker->mapTo(picker->window(), QPoint())));
    if (const qreal ratio = device->devicePixelRatio(); ratio != 1.0)
        expected = QTransform::fromScale(ratio, ratio).map(expected);
    if (engine->systemClip().boundingRect() != expected.boundingRect())
        return false;
    // A step repaints the stepped wheel and the wheels it changed in one go: each exposed part lies
    // under one of them, the dividers between them left out.
    const QVarLengthArray<QRect, 4> hidden = pickerRectsUnderWheels(picker, panel);
    if (hidden.isEmpty() || exposed.isEmpty())
        return false;
    for (const QRect &part : exposed) {
        if (std::none_of(
                hidden.cbegin(), hidden.cend(), [&](const QRect &rect) { return rect.contains(part); }))
            return false;
    }
    return true;
}

bool clipToPickerFaceShown(
    QPainter &painter, const QWidget *picker, const QRegion &exposed, const PickerWheelPanel *panel)
{
    if (!panel || !painter.paintEngine())
        return true;
    QBackingStore *store = picker->window()->backingStore();
    if (!store || painter.paintEngine()->paintDevice() != store->paintDevice())
        return true;
    const QRegion hidden = pickerAreaUnderWheels(picker, panel);
    if (hidden.isEmpty() || !hidden.intersects(exposed))
        return true;
    const QRegion shown = exposed - hidden;
    if (shown.isEmpty())
        return false;
    painter.setClipRegion(shown, Qt::IntersectClip);
    return true;
}

// --- PickerWheelColumn ---------------------------------------------------------------------------

PickerWheelColumn::PickerWheelColumn(int widthHint, QWidget *parent)
    : QWidget(parent)
    , m_widthHint(widthHint)
{
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    updatePaintOpacity();
    const Animation motion = themeAnimation();
    m_fadeDuration = motion.fast;
    m_opacityAnimation = new QVariantAnimation(this);
    m_opacityAnimation->setDuration(motion.fast);
    m_opacityAnimation->setEasingCurve(motion.decelerate);
    QObject::connect(
        m_opacityAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_navOpacity = value.toReal();
            refreshProperties();
            update();
        });
}

PickerWheelColumn::~PickerWheelColumn() = default;

void PickerWheelColumn::setWidthHint(int widthHint)
{
    if (widthHint == m_widthHint) {
        refreshProperties();
        return;
    }
    m_widthHint = std::max(widthHint, 48);
    refreshProperties();
    updateGeometry();
}

QSize PickerWheelColumn::sizeHint() const
{
    return QSize(m_widthHint, pickerColumnHeight(font()));
}

QRect PickerWheelColumn::previousButtonRect() const
{
    return QRect(0, 0, width(), kNavButtonHeight);
}

QRect PickerWheelColumn::nextButtonRect() const
{
    return QRect(0, height() - kNavButtonHeight, width(), kNavButtonHeight);
}

QRect PickerWheelColumn::rowRect(int row) const
{
    const int rowHeight = pickerRowHeight(font());
    return QRect(0, kNavButtonHeight + row * rowHeight, width(), rowHeight);
}

PickerWheelHit PickerWheelColumn::hitTest(const QPoint &pos) const
{
    if (previousButtonRect().contains(pos))
        return { 1, -1 };
    if (nextButtonRect().contains(pos))
        return { 2, 1 };
    const int rowHeight = pickerRowHeight(font());
    const int y = pos.y() - kNavButtonHeight;
    if (y >= 0 && y < kRowCount * rowHeight)
        return { 3, y / rowHeight - kSelectedRow };
    return {};
}

void PickerWheelColumn::resetWheelState()
{
    m_wheelAccumulator = 0.0;
    m_lastWheelDirection = 0;
    m_lastWheelTime.reset();
}

void PickerWheelColumn::setColumnHovered(bool hovered)
{
    const double target = hovered ? 1.0 : 0.0;
    if (hovered == m_columnHovered && qFuzzyCompare(1.0 + m_navTargetOpacity, 1.0 + target))
        return;
    m_columnHovered = hovered;
    m_navTargetOpacity = target;
    if (m_opacityAnimation) {
        m_opacityAnimation->stop();
        m_opacityAnimation->setStartValue(m_navOpacity);
        m_opacityAnimation->setEndValue(target);
        velora::detail::startMotionTransition(
            m_opacityAnimation, m_fadeDuration, true, QAbstractAnimation::KeepWhenStopped);
    } else {
        m_navOpacity = target;
    }
    refreshProperties();
}

void PickerWheelColumn::refreshProperties()
{
    setProperty("previousButtonGlyph", Typography::Icons::FlipViewPrevV);
    setProperty("nextButtonGlyph", Typography::Icons::FlipViewNextV);
    setProperty("textAlignment", int(columnTextAlignment()));
    const int count = visibleItemCountProperty();
    if (count > 0)
        setProperty("visibleItemCount", count);
    setProperty("navButtonOpacity", m_navOpacity);
    setProperty("navButtonTargetOpacity", m_navTargetOpacity);
    setProperty("columnHovered", m_columnHovered);
    setProperty("focusFrameVisible", false);
    setProperty("selectedRowHasBackground", true);
    setProperty("selectedRowContinuous", true);
    setProperty("selectedRowLeftInset", roundsLeftEdge() ? 4 : 0);
    setProperty("selectedRowRightInset", roundsRightEdge() ? 4 : 0);
    setProperty("selectedRowHeight", pickerRowHeight(font()));
}

QWidget *PickerWheelColumn::pickerColumnWidget()
{
    return this;
}

bool PickerWheelColumn::pickerColumnCanShift(int delta) const
{
    return canShiftBy(delta);
}

void PickerWheelColumn::pickerColumnShift(int delta)
{
    shiftBy(delta);
}

void PickerWheelColumn::onThemeUpdated()
{
    updatePaintOpacity();
    update();
}

void PickerWheelColumn::updatePaintOpacity()
{
    // An opaque layer colour covers the whole column, so a wheel step repaints the column alone and
    // not the flyout's shadowed card beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent, themeColorsRef().bgLayer.alpha() == 255);
}

int PickerWheelColumn::visibleItemCountProperty() const
{
    return -1;
}

bool PickerWheelColumn::refreshPropertiesOnFocus() const
{
    return false;
}

void PickerWheelColumn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const PickerWheelHit hit = hitTest(roundedPoint(event->position()));
        if (hit.part == 1 || hit.part == 2 || (hit.part == 3 && hit.offset != 0)) {
            shiftBy(hit.offset);
            event->accept();
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void PickerWheelColumn::mouseMoveEvent(QMouseEvent *event)
{
    setColumnHovered(true);
    m_hoverHit = hitTest(roundedPoint(event->position()));
    refreshProperties();
    update();
    QWidget::mouseMoveEvent(event);
}

void PickerWheelColumn::wheelEvent(QWheelEvent *event)
{
    event->accept();
    int delta = 0;
    if (!event->pixelDelta().isNull())
        delta = event->pixelDelta().y();
    else if (!event->angleDelta().isNull())
        delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const int direction = delta > 0 ? -1 : 1;
    // A monotonic clock: a wall clock that jumps would merge or split wheel clusters.
    const qint64 now = scrolling::detail::scrollingClockNow();
    if (!m_lastWheelTime || now - *m_lastWheelTime > kWheelGapMs
        || (m_lastWheelDirection != 0 && m_lastWheelDirection != direction))
        resetWheelState();
    m_lastWheelTime = now;
    m_lastWheelDirection = direction;
    // As a double: the magnitude of an INT_MIN delta is no int.
    m_wheelAccumulator += std::abs(double(delta));
    if (m_wheelAccumulator < kWheelStep)
        return;
    m_wheelAccumulator = 0.0;
    shiftBy(direction);
}

void PickerWheelColumn::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        cancelPickerValue();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        commitPickerValue();
        return;
    case Qt::Key_Up:
        event->accept();
        shiftBy(-1);
        return;
    case Qt::Key_Down:
        event->accept();
        shiftBy(1);
        return;
    case Qt::Key_PageUp:
        event->accept();
        shiftBy(-5);
        return;
    case Qt::Key_PageDown:
        event->accept();
        shiftBy(5);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PickerWheelColumn::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (refreshPropertiesOnFocus())
        refreshProperties();
    update();
}

void PickerWheelColumn::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (refreshPropertiesOnFocus())
        refreshProperties();
    update();
}

void PickerWheelColumn::enterEvent(QEnterEvent *event)
{
    setColumnHovered(true);
    QWidget::enterEvent(event);
}

void PickerWheelColumn::leaveEvent(QEvent *event)
{
    setColumnHovered(false);
    m_hoverHit = {};
    refreshProperties();
    update();
    QWidget::leaveEvent(event);
}

void PickerWheelColumn::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        m_rowTexts.clear();
        m_fontCacheKey.clear();
    }
    m_preparedRows.reset();
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The band's rounded ends trade sides.
        refreshProperties();
        update();
    }
}

void PickerWheelColumn::hideEvent(QHideEvent *event)
{
    // A closed flyout no longer hears of the picker's changes until it opens again.
    m_preparedRows.reset();
    dropKeptFrame();
    QWidget::hideEvent(event);
}

PickerWheelColumn::RowContent PickerWheelColumn::rowContent() const
{
    RowContent content;
    for (int k = -kSelectedRow; k <= kSelectedRow; ++k) {
        const auto row = std::size_t(k + kSelectedRow);
        content.texts[row] = displayTextForOffset(k);
        if (k != 0) {
            content.selectable[row] = isRowSelectable(k);
            content.textEnabled[row] = isRowTextEnabled(k);
        }
    }
    content.canPrevious = canShiftBy(-1);
    content.canNext = canShiftBy(1);
    return content;
}

void PickerWheelColumn::updateRows()
{
    RowContent content = rowContent();
    const bool changed = !m_paintedRows || *m_paintedRows != content;
    m_preparedRows = std::move(content);
    if (changed)
        update();
}

void PickerWheelColumn::updateAll()
{
    m_preparedRows.reset();
    update();
}

PickerWheelColumn::RowText PickerWheelColumn::rowText(const QString &text, int width) const
{
    const std::pair<int, QString> key(width, text);
    const auto cached = m_rowTexts.constFind(key);
    if (cached != m_rowTexts.cend())
        return *cached;
    if (m_rowTexts.size() >= kRowTextCacheLimit)
        m_rowTexts.clear();
    const QString elided = QFontMetrics(font()).elidedText(text, Qt::ElideRight, width);
    RowText laidOut;
    laidOut.text.setText(elided);
    laidOut.text.setTextFormat(Qt::PlainText);
    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    laidOut.text.setTextOption(option);
    laidOut.text.prepare(QTransform(), font());
    // The glyphs' own bounds from the baseline, grown by any line box taller than the font's (a fallback
    // font with a larger ascent lowers the baseline), by a pixel for antialiasing.
    const QFontMetricsF metrics(font());
    const qreal taller
        = std::max<qreal>(0, laidOut.text.size().height() - (metrics.ascent() + metrics.descent()));
    laidOut.ink
        = metrics.boundingRect(elided).translated(0, metrics.ascent()).adjusted(-1, -1, 1, taller + 1);
    m_rowTexts.insert(key, laidOut);
    return laidOut;
}

const QString &PickerWheelColumn::fontCacheKey() const
{
    if (m_fontCacheKey.isEmpty()) {
        m_fontCacheKey = font().key() + QLatin1Char(':') + QString::number(int(font().hintingPreference()))
            + QLatin1Char(':') + QString::number(int(layoutDirection()));
    }
    return m_fontCacheKey;
}

void PickerWheelColumn::paintNavigationButton(
    QPainter &painter, const QRect &rect, int part, bool canShift, const QString &glyph) const
{
    const Colors &colors = themeColorsRef();
    const int radius = themeRadius().control;
    painter.save();
    painter.setOpacity(m_navOpacity);
    QColor glyphColor = colors.textDisabled;
    if (canShift && m_hoverHit.part == part) {
        if (paintable(colors.subtleSecondary)) {
            const QRectF fill(rect.x() + 5, rect.y() + 2, rect.width() - 10, rect.height() - 4);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.subtleSecondary);
            painter.drawRoundedRect(fill, radius, radius);
            velora::detail::paintStateOutline(
                painter, fill, radius, *this, colors.subtleSecondary, colors.bgLayer);
        }
        glyphColor = colors.textPrimary;
    } else if (canShift) {
        glyphColor = colors.textSecondary;
    }
    painter.setPen(glyphColor);
    Typography::Icons::paintGlyph(painter, QRectF(rect), glyph, 12, Qt::AlignCenter);
    painter.restore();
}

void PickerWheelColumn::paintRow(QPainter &painter, const RowPaint &row) const
{
    const Colors &colors = themeColorsRef();
    const qreal radius = themeRadius().control;
    if (row.offset == 0) {
        if (paintable(colors.accentDefault)) {
            // Only the outer corners of the panel-wide band are rounded, so neighbouring columns read as
            // one band; the band covers its inclusive right and bottom pixels.
            const qreal l = row.band.left(), r = row.band.right(), t = row.band.top(), b = row.band.bottom();
            const qreal lr = roundsLeftEdge() ? radius : 0.0;
            const qreal rr = roundsRightEdge() ? radius : 0.0;
            QPainterPath band;
            band.moveTo(l + lr, t);
            band.lineTo(r - rr, t);
            band.quadTo(r, t, r, t + rr);
            band.lineTo(r, b - rr);
            band.quadTo(r, b, r - rr, b);
            band.lineTo(l + lr, b);
            band.quadTo(l, b, l, b - lr);
            band.lineTo(l, t + lr);
            band.quadTo(l, t, l + lr, t);
            band.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.accentDefault);
            painter.drawPath(band);
        }
    } else if (row.hoverFill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.subtleSecondary);
        painter.drawRoundedRect(row.band, radius, radius);
        velora::detail::paintStateOutline(
            painter, row.band, radius, *this, colors.subtleSecondary, colors.bgLayer);
    }
    if (!row.hasText)
        return;
    painter.setPen(row.pen);
    painter.drawStaticText(row.textPos, row.text.text);
}

/*
    Shaping, rasterising and blending a row's glyphs, and the antialiased edges of the selected band, are
    most of a wheel's repaint; a step shows one new text per wheel and leaves the other wheels as they
    were. Over the opaque layer colour a row's pixels depend only on what is in the key, so a copy of a row
    painted once reproduces it where it lands on whole device pixels. The row is painted on the layer
    colour, as it is on screen, so that its glyphs blend against the same pixels.
*/
bool PickerWheelColumn::paintCachedRow(
    QPainter &painter, const RowPaint &row, const QString &styleKey, const QColor &layer, QPoint dpi) const
{
    if (painting::detail::wholePixelCopyScale(painter, QRectF(row.row), true) <= 0.0)
        return false;
    const double scale = painter.deviceTransform().m11();
    const QSize deviceSize(
        int(std::lround(row.row.width() * scale)), int(std::lround(row.row.height() * scale)));
    QString key;
    key.reserve(styleKey.size() + 2 + (row.hasText ? row.text.text.text().size() : 0));
    key += styleKey;
    key += row.offset == 0 ? QLatin1Char('a') : row.textEnabled ? QLatin1Char('p') : QLatin1Char('d');
    if (row.hasText)
        key += row.text.text.text();
    bool sameDpi = true;
    const QPixmap pixmap = painting::detail::sharedPaintedPixmap(
        key, deviceSize, scale, painter.renderHints(),
        [&](QPainter &cachePainter) {
            // A point-sized font resolves against the device it paints on.
            sameDpi = cachePainter.device()->logicalDpiX() == dpi.x()
                && cachePainter.device()->logicalDpiY() == dpi.y();
            cachePainter.translate(-row.row.topLeft());
            cachePainter.setFont(font());
            paintRow(cachePainter, row);
        },
        layer);
    if (!sameDpi) {
        QPixmapCache::remove(key);
        return false;
    }
    painter.drawPixmap(row.row.topLeft(), pixmap);
    return true;
}

PickerWheelColumn::FrameStyle PickerWheelColumn::frameStyle(const QPainter &painter, double scale) const
{
    const Colors &colors = themeColorsRef();
    FrameStyle style;
    style.fontKey = fontCacheKey();
    style.alignment = columnTextAlignment();
    style.first = isFirstVisibleColumn();
    style.last = isLastVisibleColumn();
    // The hover's outline follows the theme, not only its colours.
    style.colors = { colors.bgLayer, colors.accentDefault, colors.textOnAccent, colors.textPrimary,
        colors.textSecondary, colors.textDisabled, colors.subtleSecondary, colors.strokeDefault,
        velora::detail::stateOutline(colors, effectiveTheme(), colors.subtleSecondary, colors.bgLayer) };
    style.radius = themeRadius().control;
    style.hints = painter.renderHints();
    style.size = size();
    style.rowHeight = pickerRowHeight(font());
    style.scale = scale;
    style.dpi = QPoint(painter.device()->logicalDpiX(), painter.device()->logicalDpiY());
    return style;
}

/*
    A wheel that is painted again without a change (its neighbour stepped, the flyout was exposed again)
    shows the pixels of its last paint, kept whole: one copy instead of its rows, strips and buttons. The
    frame is painted on the opaque layer colour exactly as on screen and only copied where it lands on
    whole device pixels; its key holds everything the column's pixels depend on. Not kept while the
    buttons fade, when every frame differs.
*/
bool PickerWheelColumn::paintKeptFrame(QPainter &painter, const RowContent &content)
{
    const QColor &layer = themeColorsRef().bgLayer;
    const double scale = painting::detail::wholePixelCopyScale(painter, QRectF(rect()), true);
    if (scale <= 0.0 || !layer.isValid() || layer.alpha() != 255
        || (m_opacityAnimation && m_opacityAnimation->state() == QAbstractAnimation::Running)) {
        return false;
    }
    FrameKey key { content, m_hoverHit, m_navOpacity, frameStyle(painter, scale) };
    if (!m_frameKey || !(*m_frameKey == key)) {
        const QSize deviceSize(int(std::lround(width() * scale)), int(std::lround(height() * scale)));
        if (m_frame.size() != deviceSize || m_frame.devicePixelRatio() != scale) {
            m_frame = QPixmap(deviceSize);
            m_frame.setDevicePixelRatio(scale);
        }
        m_frame.fill(layer);
        QPainter framePainter(&m_frame);
        // A point-sized font resolves against the device it paints on.
        if (framePainter.device()->logicalDpiX() != key.style.dpi.x()
            || framePainter.device()->logicalDpiY() != key.style.dpi.y()) {
            framePainter.end();
            dropKeptFrame();
            return false;
        }
        framePainter.setRenderHints(painter.renderHints());
        paintColumn(framePainter, content);
        framePainter.end();
        m_frameKey = std::move(key);
    }
    painter.drawPixmap(QPoint(), m_frame);
    return true;
}

void PickerWheelColumn::dropKeptFrame()
{
    m_frameKey.reset();
    m_frame = QPixmap();
}

bool PickerWheelColumn::roundsLeftEdge() const
{
    return isRightToLeft() ? isLastVisibleColumn() : isFirstVisibleColumn();
}

bool PickerWheelColumn::roundsRightEdge() const
{
    return isRightToLeft() ? isFirstVisibleColumn() : isLastVisibleColumn();
}

void PickerWheelColumn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const RowContent content = m_preparedRows ? *std::exchange(m_preparedRows, std::nullopt) : rowContent();
    m_paintedRows = content;
    if (!paintKeptFrame(painter, content))
        paintColumn(painter, content);
    if (velora::detail::showsKeyboardFocus(this)) {
        const Colors &colors = themeColorsRef();
        painting::detail::paintFocusIndicator(
            painter, QRectF(rect()), themeRadius().control, colors.strokeFocusOuter, colors.strokeFocusInner);
    }
}

void PickerWheelColumn::paintColumn(QPainter &painter, const RowContent &content) const
{
    const Colors &colors = themeColorsRef();
    const qreal radius = themeRadius().control;
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.ascent() + metrics.descent();
    const bool first = isFirstVisibleColumn();
    const bool last = isLastVisibleColumn();
    const Qt::Alignment alignment = columnTextAlignment();
    std::array<RowPaint, kRowCount> rows;
    // Rows are copied from the cache only over an opaque layer, where none of them touches a navigation
    // button and no glyph reaches out of its row (a copy would cut it, or cover a neighbour's).
    bool cacheable = colors.bgLayer.isValid() && colors.bgLayer.alpha() == 255;
    for (int k = -kSelectedRow; k <= kSelectedRow; ++k) {
        const auto index = std::size_t(k + kSelectedRow);
        RowPaint &paint = rows[index];
        paint.offset = k;
        paint.row = rowRect(k + kSelectedRow);
        const QRect &row = paint.row;
        int left = row.left() + 4;
        int right = row.right() - 4;
        int top = row.top() + 2;
        int bottom = row.bottom() - 2;
        if (k == 0) {
            left = roundsLeftEdge() ? row.left() + 4 : row.left();
            right = roundsRightEdge() ? row.right() - 4 : row.right();
            top = row.top();
            bottom = row.bottom();
        } else {
            paint.hoverFill = m_hoverHit.part == 3 && m_hoverHit.offset == k && content.selectable[index]
                && paintable(colors.subtleSecondary);
        }
        paint.band = QRectF(left, top, right - left + 1, bottom - top + 1);
        paint.textRect = QRect(QPoint(left + 8, top), QPoint(right - 8, bottom));
        const QString &text = content.texts[index];
        if (!text.isEmpty()) {
            paint.textEnabled = k == 0 || content.textEnabled[index];
            paint.pen = k == 0      ? colors.textOnAccent
                : paint.textEnabled ? colors.textPrimary
                                    : colors.textDisabled;
            paint.hasText = true;
            paint.text = rowText(text, std::max(0, right - left - 15));
            paint.textPos
                = rowTextPosition(paint.textRect, alignment, layoutDirection(), paint.text.text, lineHeight);
            if (!QRectF(row).contains(paint.text.ink.translated(paint.textPos)))
                cacheable = false;
        }
        if (row.bottom() >= nextButtonRect().top())
            cacheable = false;
    }

    QString styleKey;
    QPoint dpi;
    if (cacheable) {
        // Everything but the row's kind and text that decides a copied row's pixels; the rows of one
        // column share their size, scale and device.
        const QRect rowsArea = rows.front().row.united(rows.back().row);
        const double scale = painting::detail::wholePixelCopyScale(painter, QRectF(rowsArea), true);
        cacheable = scale > 0.0;
    }
    if (cacheable) {
        const double scale = painter.deviceTransform().m11();
        FrameStyle style = frameStyle(painter, scale);
        dpi = style.dpi;
        // The key is text; it is built again only when what it covers changed.
        if (!m_rowStyle || !(*m_rowStyle == style)) {
            const QChar sep = QLatin1Char(':');
            m_rowStyleKey = QStringLiteral("velora.pickerwheel.row:") + fontCacheKey() + sep
                + QString::number(int(alignment)) + sep + QString::number(int(first) | int(last) << 1) + sep
                + colorKey(colors.bgLayer) + sep + colorKey(colors.accentDefault) + sep
                + colorKey(colors.textOnAccent) + sep + colorKey(colors.textPrimary) + sep
                + colorKey(colors.textDisabled) + sep + QString::number(radius) + sep
                + QString::number(int(painter.renderHints())) + sep + QString::number(width())
                + QLatin1Char('x') + QString::number(rows.front().row.height()) + QLatin1Char('@')
                + QString::number(scale, 'g', 9) + sep + QString::number(dpi.x()) + QLatin1Char(',')
                + QString::number(dpi.y()) + sep;
            m_rowStyle = std::move(style);
        }
        styleKey = m_rowStyleKey;
    }

    // Copied rows cover the layer colour themselves; the rest of the column is filled beneath the buttons
    // and the rows painted in place.
    if (paintable(colors.bgLayer)) {
        if (cacheable) {
            const QRect rowsArea = rows.front().row.united(rows.back().row);
            painter.fillRect(QRect(0, 0, width(), rowsArea.top()), colors.bgLayer);
            painter.fillRect(
                QRect(0, rowsArea.bottom() + 1, width(), height() - rowsArea.bottom() - 1), colors.bgLayer);
        } else {
            painter.fillRect(rect(), colors.bgLayer);
        }
    }
    if (m_navOpacity > 0.01) {
        paintNavigationButton(
            painter, previousButtonRect(), 1, content.canPrevious, Typography::Icons::FlipViewPrevV);
        paintNavigationButton(
            painter, nextButtonRect(), 2, content.canNext, Typography::Icons::FlipViewNextV);
    }

    painter.setFont(font());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const RowPaint &row = rows[index];
        if (cacheable && !row.hoverFill && paintCachedRow(painter, row, styleKey, colors.bgLayer, dpi))
            continue;
        if (cacheable)
            painter.fillRect(row.row, colors.bgLayer);
        paintRow(painter, row);
    }

    // The outer wheels reach the sides of the flyout's card, which is their panel, and cover its border
    // there with their layer: they draw that border again, where the card would have shown it.
    if ((first || last) && parentWidget()) {
        painting::RoundedSurfacePaint edge = dialogs_flyouts::detail::popupCardPaint(*this);
        edge.fill = QColor();
        painting::paintRoundedSurface(painter, QRectF(parentWidget()->rect()).translated(-pos()), edge);
    }
}

// --- PickerWheelPanel ----------------------------------------------------------------------------

PickerWheelPanel::PickerWheelPanel(const QString &objectName, int minimumWidth, QWidget *parent)
    : QWidget(parent)
    , m_minimumWidth(minimumWidth)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_NoSystemBackground);
}

PickerWheelPanel::~PickerWheelPanel() = default;

void PickerWheelPanel::initializeActions(const QString &confirmObjectName, const QString &cancelObjectName,
    std::function<void()> onConfirm, std::function<void()> onCancel)
{
    const auto makeButton = [this](const QString &name, const QString &glyph, std::function<void()> action) {
        auto *button = new basicinput::Button(this);
        button->setObjectName(name);
        button->setVeloraStyle(basicinput::Button::Subtle);
        button->setVeloraLayout(basicinput::Button::IconOnly);
        button->setIconGlyph(glyph, 16, Typography::FontFamily::VeloraIcons);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
            if (action)
                action();
        });
        return button;
    };
    m_confirmButton = makeButton(confirmObjectName, Typography::Icons::CheckMark, std::move(onConfirm));
    m_cancelButton = makeButton(cancelObjectName, Typography::Icons::Cancel, std::move(onCancel));
    layoutContent();
}

void PickerWheelPanel::setActionAccessibleNames(const QString &confirmName, const QString &cancelName)
{
    if (m_confirmButton)
        m_confirmButton->setAccessibleName(confirmName);
    if (m_cancelButton)
        m_cancelButton->setAccessibleName(cancelName);
}

void PickerWheelPanel::setColumns(const QList<PickerWheelColumn *> &columns)
{
    m_columns.clear();
    for (PickerWheelColumn *column : columns) {
        m_columns.append(column);
        if (column && column->parentWidget() != this)
            column->setParent(this);
    }
}

void PickerWheelPanel::configureColumns(
    const QFont &font, const QList<bool> &visible, const QList<int> &widths)
{
    setFont(font);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        PickerWheelColumn *column = m_columns.at(i);
        if (!column)
            continue;
        const bool shown = i < visible.size() ? visible.at(i) : true;
        column->setFont(font);
        column->setVisible(shown);
        column->setEnabled(shown);
        column->setWidthHint(i < widths.size() ? widths.at(i) : column->sizeHint().width());
    }
    setProperty("selectedRowCenterY", selectedRowCenterY());
    updateGeometry();
    layoutContent();
    updateColumns();
}

QList<PickerWheelColumn *> PickerWheelPanel::columns() const
{
    QList<PickerWheelColumn *> result;
    for (const auto &column : m_columns)
        result.append(column.data());
    return result;
}

QList<PickerWheelColumn *> PickerWheelPanel::visibleColumns() const
{
    QList<PickerWheelColumn *> result;
    for (const auto &column : m_columns) {
        if (column && !column->isHidden())
            result.append(column.data());
    }
    return result;
}

PickerWheelColumn *PickerWheelPanel::firstVisibleColumn() const
{
    const QList<PickerWheelColumn *> visible = visibleColumns();
    return visible.isEmpty() ? nullptr : visible.first();
}

QList<int> PickerWheelPanel::columnWidths() const
{
    const QList<PickerWheelColumn *> visible = visibleColumns();
    QList<int> preferred;
    for (PickerWheelColumn *column : visible)
        preferred.append(column->sizeHint().width());
    const int gaps = std::max(int(visible.size()) - 1, 0);
    return distributedPickerWidths(preferred, std::max(0, width() - gaps));
}

void PickerWheelPanel::layoutContent()
{
    if (width() < 1 || height() < 1)
        return;
    const int columnHeight = pickerColumnHeight(font());
    const QList<PickerWheelColumn *> visible = visibleColumns();
    const QList<int> widths = columnWidths();
    // The first wheel and the confirm button stand at the leading edge.
    const auto place = [this](QWidget *widget, const QRect &rect) {
        widget->setGeometry(QStyle::visualRect(layoutDirection(), this->rect(), rect));
    };
    int x = 0;
    for (qsizetype j = 0; j < visible.size(); ++j) {
        const int w = j < widths.size() ? widths.at(j) : 0;
        place(visible.at(j), QRect(x, kPanelTop, w, columnHeight));
        x += w + 1;
    }
    const int half = width() / 2;
    if (m_confirmButton)
        place(m_confirmButton, QRect(4, columnHeight + 12, std::max(half - 6, 0), kActionHeight));
    if (m_cancelButton)
        place(m_cancelButton,
            QRect(half + 2, columnHeight + 12, std::max(width() - half - 6, 0), kActionHeight));
}

void PickerWheelPanel::updateColumns()
{
    for (const auto &column : m_columns) {
        if (column)
            column->updateAll();
    }
    update();
}

void PickerWheelPanel::updateChangedColumns()
{
    for (const auto &column : m_columns) {
        if (column)
            column->updateRows();
    }
}

int PickerWheelPanel::selectedRowCenterY() const
{
    const int rowHeight = pickerRowHeight(font());
    return kSelectedRow * rowHeight + rowHeight / 2 + kPanelTop + kNavButtonHeight;
}

QSize PickerWheelPanel::sizeHint() const
{
    const QList<PickerWheelColumn *> visible = visibleColumns();
    int sum = 0;
    for (PickerWheelColumn *column : visible)
        sum += column->sizeHint().width();
    if (!visible.isEmpty())
        sum += int(visible.size()) - 1;
    return QSize(std::max(m_minimumWidth, sum), pickerColumnHeight(font()) + 49);
}

void PickerWheelPanel::onThemeUpdated()
{
    updateColumns();
    if (m_confirmButton)
        m_confirmButton->onThemeUpdated();
    if (m_cancelButton)
        m_cancelButton->onThemeUpdated();
}

void PickerWheelPanel::refreshTheme()
{
    onThemeUpdated();
}

void PickerWheelPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void PickerWheelPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        layoutContent();
        update();
    }
}

void PickerWheelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(themeColorsRef().strokeDivider, 1));
    const int columnHeight = pickerColumnHeight(font());
    const QList<int> widths = columnWidths();
    const bool mirrored = isRightToLeft();
    int x = 0;
    for (qsizetype j = 0; j + 1 < widths.size(); ++j) {
        x += widths.at(j);
        drawVerticalDivider(painter, mirrored ? width() - x : x, kPanelTop, columnHeight + kPanelTop);
        x += 1;
    }
    painter.drawLine(QPointF(0, columnHeight + kPanelTop), QPointF(width(), columnHeight + kPanelTop));
}

} // namespace velora::date_time::detail
