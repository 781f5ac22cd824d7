#include "charts/ChartReadout_p.h"

#include "charts/ChartView.h"
#include "core/LayoutDirection_p.h"
#include "dialogs_flyouts/overlay/PresentationBridge.h"
#include "textfields/Label.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velora::charts::detail {

namespace {

using textfields::Label;
using Role = Typography::FontRole;

// Padding of the content inside the widget: the popup's 16-pixel shadow margin plus the card's own.
constexpr int kLeft = 32;
constexpr int kTop = 28;
constexpr int kSwatch = 8;
constexpr int kNameLeft = 48;

QPixmap swatchPixmap(const QColor &color, double dpr)
{
    const int n = int(std::round(kSwatch * dpr));
    QPixmap pixmap(n, n);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(0, 0, kSwatch, kSwatch), 2, 2, Qt::AbsoluteSize);
    return pixmap;
}

// @p region mirrored across the middle of a widget @p width pixels wide.
QRegion mirroredRegion(const QRegion &region, int width)
{
    QRegion mirrored;
    for (const QRect &rect : region)
        mirrored += QRect(width - rect.right() - 1, rect.top(), rect.width(), rect.height());
    return mirrored;
}

int heightFor(const Label *label, int width, int minimum)
{
    return std::max(label->heightForWidth(width), minimum);
}

} // namespace

int naturalWidth(const Label *label)
{
    const QFontMetrics metrics(label->font());
    int widest = 0;
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest + 2;
}

ChartReadout::ChartReadout(QWidget *owner)
    : Popup(owner)
    , m_owner(owner)
{
    m_titleLabel = makeLabel();
    m_moreLabel = makeLabel();
    for (Label *label : { m_titleLabel, m_moreLabel }) {
        label->setVeloraTypography(Role::Caption);
        label->setTextColorRole(Label::Secondary);
    }
    m_moreLabel->hide();

    setObjectName(QStringLiteral("VeloraChartReadout"));
    setFocusPolicy(Qt::NoFocus);
    setFocusOnOpenEnabled(false);
    // The pointer keeps reaching the chart under the card, so hovering stays continuous.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setClosePolicy(NoAutoClose);
    setModal(false);
    setDim(false);
    setAnimationEnabled(false);
    setExitAnimationEnabled(false);
    setThemeSource(owner);
}

ChartReadout::~ChartReadout() = default;

Label *ChartReadout::makeLabel()
{
    auto *label = new Label(this);
    label->setTextFormat(Qt::PlainText);
    label->setTextElideMode(Qt::ElideNone);
    label->setWordWrap(true);
    label->setTextColorRole(Label::Primary);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void ChartReadout::present(
    const QString &title, const QList<ReadoutRow> &rows, const QPointF &anchor, const QList<QRegion> &avoid)
{
    if (!m_owner || rows.isEmpty()) {
        close();
        return;
    }
    const int ownerWidth = m_owner->width();
    const int ownerHeight = m_owner->height();
    const int count = int(rows.size());
    // The card lives in the owner's window, whose direction may differ from the owner's own. It is laid
    // out from the left and mirrored as a whole: swatches lead, values trail, and it opens on the
    // anchor's leading side. The labels align their texts by this direction themselves.
    const Qt::LayoutDirection direction = m_owner->layoutDirection();
    if (!testAttribute(Qt::WA_SetLayoutDirection) || layoutDirection() != direction)
        setLayoutDirection(direction);
    m_titleLabel->setText(title);

    const int maxRows = ownerHeight - 1 > 154 ? (ownerHeight - 100) / 28 : 1;
    const int shown = std::min(count, maxRows);
    const double dpr = devicePixelRatioF();
    int nameWidth = 0;
    int valueWidth = 0;
    for (int i = 0; i < shown; ++i) {
        if (m_rows.size() <= i)
            m_rows.append({ makeLabel(), makeLabel(), makeLabel(), QColor(), 0.0 });
        Row &slot = m_rows[i];
        const ReadoutRow &row = rows.at(i);
        // Redrawn only when it would look different: present() runs on every pointer move.
        if (slot.color != row.color || slot.devicePixelRatio != dpr) {
            slot.swatch->setPixmap(swatchPixmap(row.color, dpr));
            slot.color = row.color;
            slot.devicePixelRatio = dpr;
        }
        const Role role = row.current ? Role::BodyStrong : Role::Caption;
        slot.name->setVeloraTypography(role);
        slot.value->setVeloraTypography(role);
        slot.name->setTextColorRole(row.current ? Label::Primary : Label::Secondary);
        slot.name->setText(row.name);
        slot.value->setText(row.value);
        nameWidth = std::max(nameWidth, naturalWidth(slot.name));
        valueWidth = std::max(valueWidth, naturalWidth(slot.value));
    }

    const int width
        = std::min(std::max(nameWidth + valueWidth + 60, std::max(naturalWidth(m_titleLabel) + 32, 224)),
            std::min(std::max(ownerWidth - 32, 96), 360));
    const QRect outer(0, 0, width + 32, 1);
    const auto place = [direction, &outer](QWidget *widget, const QRect &rect) {
        widget->setGeometry(velora::detail::visualRect(direction, outer, rect));
    };
    const int titleHeight = heightFor(m_titleLabel, width - 32, 24);
    place(m_titleLabel, QRect(kLeft, kTop, width - 32, titleHeight));
    m_moreLabel->setText(ChartView::tr("%1 more series").arg(count));
    const int moreHeight = heightFor(m_moreLabel, width - 32, 20);

    int y = titleHeight + 36;
    const int column = width - 60 - valueWidth;
    const bool sideBySide = column >= std::min(nameWidth, 96);
    int placed = 0;
    for (int j = 0; j < shown; ++j) {
        const Row &slot = m_rows.at(j);
        int nameHeight = 0;
        int valueHeight = 0;
        int height = 0;
        if (sideBySide) {
            nameHeight = heightFor(slot.name, column, 20);
            valueHeight = heightFor(slot.value, valueWidth, 20);
            height = std::max(nameHeight, valueHeight);
        } else {
            nameHeight = heightFor(slot.name, width - kNameLeft, 20);
            valueHeight = heightFor(slot.value, width - kNameLeft, 20);
            height = nameHeight + 4 + valueHeight;
        }
        const int reserve = count > j + 1 ? moreHeight + 8 : 0;
        // The first row always shows; later ones stop short of the owner's bottom edge.
        if (j > 0 && y + height + reserve + 15 >= ownerHeight - 16)
            break;
        const int lineHeight = QFontMetrics(slot.name->font()).height();
        place(slot.swatch, QRect(kLeft, y + (lineHeight - kSwatch) / 2, kSwatch, kSwatch));
        if (sideBySide) {
            slot.name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            place(slot.name, QRect(kNameLeft, y, column, nameHeight));
            slot.value->setAlignment(Qt::AlignRight | Qt::AlignTop);
            place(slot.value, QRect(width - valueWidth, y, valueWidth, valueHeight));
        } else {
            slot.name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            place(slot.name, QRect(kNameLeft, y, width - kNameLeft, nameHeight));
            slot.value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            place(slot.value, QRect(kNameLeft, y + nameHeight + 4, width - kNameLeft, valueHeight));
        }
        slot.swatch->show();
        slot.name->show();
        slot.value->show();
        y += height + 8;
        ++placed;
    }
    for (qsizetype i = placed; i < m_rows.size(); ++i) {
        m_rows.at(i).swatch->hide();
        m_rows.at(i).name->hide();
        m_rows.at(i).value->hide();
    }
    if (placed < count) {
        m_moreLabel->setText(ChartView::tr("%1 more series").arg(count - placed));
        place(m_moreLabel, QRect(kLeft, y, width - 32, moreHeight));
        m_moreLabel->show();
        y += moreHeight + 8;
    } else {
        m_moreLabel->hide();
    }
    const int bottom = y - 8;
    setFixedSize(width + 32, y + 24);

    // Beside the anchor, flipped to its left near the right edge, centred on it vertically and kept
    // 16 pixels inside the owner. Right to left the same is worked out in the mirrored owner and
    // mirrored back.
    const bool mirrored = direction == Qt::RightToLeft;
    const int ax = int(std::round(mirrored ? ownerWidth - anchor.x() : anchor.x()));
    const int ay = int(std::round(anchor.y()));
    const bool flipped = ax + 16 + width >= ownerWidth - 15;
    const auto clampX
        = [&](int x) { return x <= 15 ? 16 : std::min(x, std::max(16, ownerWidth - width - 16)); };
    const auto clampY
        = [&](int top) { return top <= 15 ? 16 : std::min(top, std::max(16, ownerHeight - bottom - 16)); };
    QPoint corner(clampX(flipped ? ax - width - 16 : ax + 16), clampY(ay - bottom / 2));
    // A card over what it must leave readable (a pie's legend, which it would only repeat; a donut's
    // centre text) moves off it, and where it can also off what it should rather leave readable (the
    // sector it describes). A place pairs a left edge (beside the anchor on either side, beside any of
    // those areas, at the owner's left or right) with a top (centred on the anchor, above or below any
    // of those areas, at the owner's top or bottom): keeping either coordinate from the anchor is not
    // enough in a small chart, where a card almost as tall as the ring fits clear of them only in a
    // corner the legend leaves free.
    if (std::any_of(avoid.cbegin(), avoid.cend(), [](const QRegion &area) { return !area.isEmpty(); })) {
        QList<int> xs { corner.x(), clampX(flipped ? ax + 16 : ax - width - 16), clampX(16),
            clampX(ownerWidth) };
        QList<int> ys { corner.y(), clampY(16), clampY(ownerHeight) };
        QList<QRegion> areas;
        for (const QRegion &area : avoid)
            areas.append(mirrored ? mirroredRegion(area, ownerWidth) : area);
        for (const QRegion &area : std::as_const(areas)) {
            if (area.isEmpty())
                continue;
            const QRect bounds = area.boundingRect();
            xs << clampX(bounds.right() + 9) << clampX(bounds.left() - 8 - width);
            ys << clampY(bounds.top() - 8 - bottom) << clampY(bounds.bottom() + 9);
        }
        // Of all places, the one that covers the least of the first area, then of the next, and so on;
        // of those, the nearest to the place beside the anchor.
        std::optional<std::pair<QList<qint64>, QPoint>> best;
        for (const int top : std::as_const(ys)) {
            for (const int left : std::as_const(xs)) {
                const QRect card(QPoint(left, top), QSize(width, bottom));
                QList<qint64> cost;
                for (const QRegion &area : std::as_const(areas)) {
                    qint64 covered = 0;
                    for (const QRect &part : area.intersected(card))
                        covered += qint64(part.width()) * part.height();
                    cost.append(covered);
                }
                cost.append((card.topLeft() - corner).manhattanLength());
                if (!best || cost < best->first)
                    best = std::pair { cost, card.topLeft() };
            }
        }
        corner = best->second;
    }
    if (mirrored)
        corner.setX(ownerWidth - corner.x() - width);
    setPosition(m_owner, corner);
    if (!isOpen())
        open();
}

bool ChartReadout::eventFilter(QObject *watched, QEvent *event)
{
    // Switching to another window or application leaves no stale card behind.
    const QPointer<ChartReadout> self(this);
    if (m_owner && event && event->type() == QEvent::WindowDeactivate
        && watched == compat::widgetPresentationWindow(m_owner)) {
        close();
        if (!self)
            return false;
    }
    return Popup::eventFilter(watched, event);
}

} // namespace velora::charts::detail
