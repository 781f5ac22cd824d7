/*
 * Measures and paints the rows of a ListView and, while sections are on, wraps the view's delegate
 * in one that reserves and draws a header band. A size request builds a key from what the
 * measuring depends on, looks it up in the view's rowSizes cache and asks the style only on a
 * miss. The section proxy adds the band to the wrapped delegate's size and takes the same band off
 * again before handing over the painting, so both must agree on isSectionStart and bandHeight.
 * installSectionProxy swaps the delegates whenever the section switch or the key function changes.
 */
#include "collections/ListViewDelegates.h"

#include "collections/ItemRowLook_p.h"
#include "collections/ListViewRowGeometry_p.h"
#include "collections/ListView_p.h"
#include "core/Painting_p.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <cmath>

namespace velora::collections {

class DefaultListItemDelegatePrivate
{
public:
    // Turns null once the view is destroyed. A delegate may have another parent and outlive the
    // view, so the methods test this before use.
    QPointer<ListView> view;
};

class SectionProxyDelegatePrivate
{
public:
    QPointer<ListView> view;
    // Not owned. The wrapped delegate can be deleted while the proxy is installed, and sizeHint
    // and paint then fall back to QStyledItemDelegate.
    QPointer<QAbstractItemDelegate> wrapped;
};

DefaultListItemDelegate::DefaultListItemDelegate(ListView *view, QObject *parent)
    : QStyledItemDelegate(parent)
    , d_ptr(new DefaultListItemDelegatePrivate { view })
{
}

DefaultListItemDelegate::~DefaultListItemDelegate() = default;

namespace {

// A view asks again for the rows it shows and the pill moves through, a few dozen.
constexpr size_t kMaxRememberedRowSizes = 64;

// The row's size from what the style measured for its content.
QSize rowSizeFromContent(
    QSize size, const ListView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Widens the content by 26 and raises the height to at least 36: content of 80 by 20 becomes
    // 106 by 36, while content 50 high keeps its height.
    size.rwidth() += 26;
    // A selected row draws its text at a stronger weight. Laid out at its own width, in a horizontal
    // flow, the row makes room for it so as not to be elided once selected; a vertical flow gives every
    // row the viewport's width and spares the measuring.
    if (view && view->flow() == QListView::LeftToRight) {
        const QString text = index.data(Qt::DisplayRole).toString();
        const double extra = QFontMetricsF(detail::selectedItemRowFont(option.font)).horizontalAdvance(text)
            - QFontMetricsF(option.font).horizontalAdvance(text);
        // The difference is rounded up, so 3.2 more pixels of text give 4, and a selected font
        // that happens to run narrower never shrinks the row.
        size.rwidth() += std::max(0, int(std::ceil(extra)));
    }
    size.setHeight(std::max(size.height(), 36));
    return size;
}

} // namespace

namespace detail {

// The hash covers only part of the key. Equal keys still get equal hashes, and keys that differ
// only in a field left out collide, which find() settles by comparing the whole key.
size_t qHash(const RowSizeKey &key, size_t seed)
{
    // Rows rarely differ by font alone, and a font hashes its whole family list: equality sorts them out.
    return qHashMulti(seed, key.text, key.features, key.state, key.wrapWidth, key.leftToRight);
}

RowSizeCache::RowSizeCache(QWidget *view)
{
    // The filter sees the view's StyleChange events, after which sizes measured by the former
    // style no longer hold.
    view->installEventFilter(this);
    // A font added to the application may answer a row's font request with another face.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::fontDatabaseChanged, this, &RowSizeCache::clear);
}

RowSizeCache::~RowSizeCache() = default;

// A miss returns a default QSize, which is invalid, and sizeHint() takes that as the order to
// measure.
QSize RowSizeCache::find(const RowSizeKey &key, size_t hash) const
{
    for (size_t i = 0; i < m_hashes.size(); ++i) {
        // Comparing the hashes first spares the comparison of strings and fonts for nearly all
        // entries that don't match.
        if (m_hashes[i] == hash && m_entries[i].key == key)
            return m_entries[i].size;
    }
    return {};
}

// Doesn't look for an existing entry: the caller inserts only after find() has missed. m_hashes
// and m_entries run in parallel, so slot i of one must always belong to slot i of the other.
void RowSizeCache::insert(RowSizeKey key, size_t hash, QSize measured)
{
    if (m_entries.size() < kMaxRememberedRowSizes) {
        m_hashes.reserve(kMaxRememberedRowSizes);
        m_entries.reserve(kMaxRememberedRowSizes);
        m_hashes.push_back(hash);
        m_entries.push_back(Entry {std::move(key), measured});
        return;
    }
    // Once full, the cache is a ring. The 65th size overwrites slot 0, the 66th slot 1, and after
    // slot 63 the turn comes back to slot 0.
    m_hashes[m_oldest] = hash;
    m_entries[m_oldest] = Entry {std::move(key), measured};
    m_oldest = (m_oldest + 1) % kMaxRememberedRowSizes;
}

void RowSizeCache::clear()
{
    m_hashes.clear();
    m_entries.clear();
    // Filling starts over from the front, so the next replacement must start at slot 0 as well.
    m_oldest = 0;
}

bool RowSizeCache::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        clear();
    // The event is only observed, and the view still receives it.
    return QObject::eventFilter(watched, event);
}

} // namespace detail

// Keeps the result of an expensive style measurement per distinct content. Whatever can change the
// result must be in the key, or a row would be given the size of another one.
QSize DefaultListItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A row's own size hint is taken as it is: there is nothing to measure.
    if (!d_ptr->view || index.data(Qt::SizeHintRole).isValid())
        return rowSizeFromContent(QStyledItemDelegate::sizeHint(option, index), d_ptr->view, option, index);
    QStyleOptionViewItem filled(option);
    initStyleOption(&filled, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool wraps = filled.features & QStyleOptionViewItem::WrapText;
    const bool leftToRight = d_ptr->view->flow() == QListView::LeftToRight;
    // The width counts only for wrapping text, so resizing the view leaves the sizes of other rows
    // usable.
    detail::RowSizeKey key {
        .text = filled.text,
        .font = filled.font,
        // Only a row that shows no text takes its height from the metrics, which the option carries apart
        // from the font.
        .lineHeight
        = (filled.features & QStyleOptionViewItem::HasDisplay) ? 0 : filled.fontMetrics.height(),
        .features = int(filled.features),
        .decorationSize = filled.decorationSize,
        .decorationPosition = int(filled.decorationPosition),
        .state = int(filled.state),
        .checkState = int(filled.checkState),
        .direction = int(filled.direction),
        .viewItemPosition = int(filled.viewItemPosition),
        .wrapWidth = wraps ? filled.rect.width() : 0,
        .wrapBoundsValid = wraps && filled.rect.isValid(),
        .style = style,
        .leftToRight = leftToRight,
        .selectedText = {},
        .selectedFont = std::nullopt,
    };
    // rowSizeFromContent reads the display text and the unfilled option's font in this flow, and
    // both may differ from those in the filled option. In a vertical flow they don't affect the
    // size and stay empty.
    if (leftToRight) {
        key.selectedText = index.data(Qt::DisplayRole).toString();
        key.selectedFont = option.font;
    }
    detail::RowSizeCache &cache = d_ptr->view->d_ptr->rowSizes;
    const size_t hash = qHash(key);
    QSize size = cache.find(key, hash);
    if (!size.isValid()) {
        // What QStyledItemDelegate::sizeHint() measures, from the option already filled in.
        const QSize content = style->sizeFromContents(QStyle::CT_ItemViewItem, &filled, QSize(), widget);
        size = rowSizeFromContent(content, d_ptr->view, option, index);
        // The key is moved away here, so nothing after this line may read it. The hash was
        // computed from it earlier and serves both the lookup and the insertion.
        cache.insert(std::move(key), hash, size);
    }
    return size;
}

// Draws back to front: state fill, icon, then text. Positions are worked out from left to right
// and turned to the row's direction by visualRect just before drawing.
void DefaultListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter || !index.isValid() || !index.model() || !d_ptr->view)
        return;
    painter->save();
    // The view's painter starts with the application's direction; texts follow the row's.
    painter->setLayoutDirection(option.direction);
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const VeloraElement::Colors &colors = d_ptr->view->themeColorsRef();
    const double radius = d_ptr->view->themeRadius().control;
    const QRect rect = option.rect;
    const QRectF fillRect = detail::listRowFillRect(rect);

    const bool enabled = option.state & QStyle::State_Enabled;
    const bool selected = option.state & QStyle::State_Selected;
    QColor text = enabled ? colors.textPrimary : colors.textDisabled;
    detail::paintItemRowState(*painter, fillRect, radius, *d_ptr->view, option.state);

    // The icon size comes from the option, else from the view, else it is 24 by 24. A size with
    // either side at zero or below counts as unset.
    QSize iconSize = option.decorationSize;
    if (iconSize.width() <= 0 || iconSize.height() <= 0)
        iconSize = d_ptr->view->iconSize();
    if (iconSize.width() <= 0 || iconSize.height() <= 0)
        iconSize = QSize(24, 24);
    const QVariant decoration = index.data(Qt::DecorationRole);
    QPixmap pixmap;
    if (decoration.canConvert<QPixmap>() && decoration.typeId() == QMetaType::QPixmap) {
        pixmap = decoration.value<QPixmap>();
    } else if (decoration.canConvert<QIcon>()) {
        const QIcon icon = decoration.value<QIcon>();
        // Asks for enough device pixels to stay sharp: at a ratio of 2, a 24 by 24 icon is
        // requested at up to 48 by 48. A painter without a device counts as ratio 1.
        const qreal dpr = std::max<qreal>(1.0, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
        if (!icon.isNull())
            pixmap = icon.pixmap(iconSize, dpr, QIcon::Normal, QIcon::Off);
    }
    double textX = detail::listRowTextLeft(fillRect);
    if (!pixmap.isNull()) {
        const int left = int(std::lround(textX));
        const int top = int(std::lround(fillRect.y() + fillRect.height() / 2 - iconSize.height() / 2.0));
        painter->drawPixmap(velora::detail::visualRect(option.direction, QRectF(rect),
                                QRectF(left, top, iconSize.width(), iconSize.height())),
            pixmap, QRectF(pixmap.rect()));
        // Leaves 11 pixels between icon and text. Without a pixmap the text keeps its starting
        // place at the left.
        textX = left + iconSize.width() + 11;
    }

    // The same font must serve for eliding and drawing, since the selected one can be wider.
    const QFont font = selected ? detail::selectedItemRowFont(option.font) : option.font;
    painter->setFont(font);
    painter->setPen(text);
    const QFontMetricsF metrics(font);
    // Keeps 8 pixels free at the far end. A fill starting at 4 and 200 wide, with text from 50,
    // leaves 146; a row too narrow gives 0 instead of a negative width.
    const double available = std::max(0.0, fillRect.x() + fillRect.width() - textX - 8);
    const QString elided = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
        int(available + 0.5));
    const double offset = painting::detail::steadyBaselineOffset(metrics, fillRect);
    painter->drawText(velora::detail::visualRect(option.direction, QRectF(rect),
                          QRectF(textX, fillRect.y() + offset, available, fillRect.height())),
        QStyle::visualAlignment(option.direction, Qt::AlignLeft) | Qt::AlignVCenter, elided);
    painter->restore();
}

SectionProxyDelegate::SectionProxyDelegate(ListView *view, QAbstractItemDelegate *wrapped, QObject *parent)
    : QStyledItemDelegate(parent)
    , d_ptr(new SectionProxyDelegatePrivate { view, wrapped })
{
}

SectionProxyDelegate::~SectionProxyDelegate() = default;

QAbstractItemDelegate *SectionProxyDelegate::wrappedDelegate() const
{
    return d_ptr->wrapped;
}

int SectionProxyDelegate::bandHeight() const
{
    return d_ptr->view ? d_ptr->view->d_ptr->sectionBandHeight() : 0;
}

// True for a row whose key differs from that of the row before. Keys A, A, B, A start sections at
// rows 0, 2 and 3, so a key that returns later gets a new band.
bool SectionProxyDelegate::isSectionStart(int row) const
{
    if (!d_ptr->view || !d_ptr->view->d_ptr->sectionEnabled || !d_ptr->view->d_ptr->sectionKeyFunction)
        return false;
    // Row 0 has no predecessor to compare with, so it is answered before the model is asked.
    if (row == 0)
        return true;
    QAbstractItemModel *model = d_ptr->view->model();
    // The range is checked before the key function runs, so it is called only with rows the model
    // has.
    if (!model || row < 0 || row >= model->rowCount())
        return false;
    const auto &key = d_ptr->view->d_ptr->sectionKeyFunction;
    return key(row - 1) != key(row);
}

QSize SectionProxyDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = d_ptr->wrapped ? d_ptr->wrapped->sizeHint(option, index)
                                : QStyledItemDelegate::sizeHint(option, index);
    // paint() takes off exactly this height again. If the two differed, the wrapped delegate would
    // get a row of the wrong height.
    if (isSectionStart(index.row()))
        size.rheight() += bandHeight();
    return size;
}

void SectionProxyDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!painter)
        return;
    const bool start = isSectionStart(index.row());
    const int band = start ? bandHeight() : 0;
    const QRect rect = option.rect;
    if (start && d_ptr->view) {
        const VeloraElement::Colors &colors = d_ptr->view->themeColorsRef();
        painter->save();
        // The view's painter starts with the application's direction; texts follow the row's.
        painter->setLayoutDirection(option.direction);
        painter->setRenderHint(QPainter::Antialiasing);
        // The band gets a fill of its own only when the view shows its background; otherwise what
        // lies behind stays visible.
        if (d_ptr->view->backgroundVisible())
            painter->fillRect(QRect(rect.x(), rect.y(), rect.width(), band), colors.bgLayer);
        const QFont font = d_ptr->view->themeFont(Typography::FontRole::Title).toQFont();
        const int h = QFontMetrics(font).height();
        painter->setFont(font);
        painter->setPen(colors.textPrimary);
        const auto &key = d_ptr->view->d_ptr->sectionKeyFunction;
        painter->drawText(QRect(rect.x() + 12, rect.y(), rect.width() - 24, h), Qt::AlignLeft | Qt::AlignVCenter,
            key ? key(index.row()) : QString());
        painter->setPen(QPen(colors.strokeDefault, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const int right = rect.x() + rect.width() - 1;
        // The rule lies 2 pixels below the title and 2 above the band's end: a title height of 20
        // gives a band of 24 with the line at 22.
        painter->drawLine(QPointF(rect.x() + 12, rect.y() + h + 2), QPointF(right - 12, rect.y() + h + 2));
        painter->restore();
    }
    QStyleOptionViewItem item(option);
    // Only the top edge moves, so the wrapped delegate gets the row below the band and needs to
    // know nothing of sections.
    item.rect.setTop(rect.top() + band);
    // The hover state covers the whole item, band included. With the pointer over the header,
    // hover and press are removed so that the row below doesn't light up.
    if (start && (item.state & QStyle::State_MouseOver) && d_ptr->view) {
        const QPoint cursor = d_ptr->view->viewport()->mapFromGlobal(QCursor::pos());
        if (cursor.y() < rect.y() + band)
            item.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken);
    }
    if (d_ptr->wrapped)
        d_ptr->wrapped->paint(painter, item, index);
    else
        QStyledItemDelegate::paint(painter, item, index);
}

int ListViewPrivate::sectionBandHeight() const
{
    return QFontMetrics(q->themeFont(Typography::FontRole::Title).toQFont()).height() + 4;
}

// Brings the installed delegate in line with the section settings and may be called after any
// change to them. The proxy exists only while sections are enabled and a key function is set.
void ListViewPrivate::installSectionProxy()
{
    if (sectionEnabled && sectionKeyFunction) {
        // The proxy reads the key function from the view on every use, so a new function needs no
        // new proxy.
        if (sectionProxy)
            return;
        // The current delegate has to be remembered before setItemDelegate puts the proxy in its
        // place.
        sectionInnerDelegate = q->itemDelegate();
        sectionProxy = new SectionProxyDelegate(q, sectionInnerDelegate, q);
        q->setItemDelegate(sectionProxy);
        return;
    }
    if (!sectionProxy)
        return;
    // A wrapped delegate deleted meanwhile leaves the view with its default one.
    QAbstractItemDelegate *restore = sectionInnerDelegate;
    if (!restore) {
        if (!defaultDelegate)
            defaultDelegate = new DefaultListItemDelegate(q, q);
        restore = defaultDelegate;
    }
    q->setItemDelegate(restore);
    // The view already uses the other delegate by now, and the deferred deletion lets a call still
    // running inside the proxy return first.
    sectionProxy->deleteLater();
    sectionProxy = nullptr;
    sectionInnerDelegate = nullptr;
}

bool ListView::sectionEnabled() const
{
    return d_ptr->sectionEnabled;
}

void ListView::setSectionEnabled(bool enabled)
{
    if (d_ptr->sectionEnabled == enabled)
        return;
    d_ptr->sectionEnabled = enabled;
    d_ptr->installSectionProxy();
    scheduleDelayedItemsLayout();
    viewport()->update();
    // Emitted last, so that a slot finds the delegate already exchanged and the layout scheduled.
    Q_EMIT sectionEnabledChanged();
}

void ListView::setSectionKeyFunction(std::function<QString(int)> keyFunction)
{
    // Functions can't be compared, so each call counts as a change. An empty function removes the
    // proxy even while sections stay enabled.
    d_ptr->sectionKeyFunction = std::move(keyFunction);
    d_ptr->installSectionProxy();
    if (d_ptr->sectionEnabled) {
        scheduleDelayedItemsLayout();
        viewport()->update();
    }
}

std::function<QString(int)> ListView::sectionKeyFunction() const
{
    return d_ptr->sectionKeyFunction;
}

} // namespace velora::collections
