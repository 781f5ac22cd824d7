#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtWidgets/QLayout>

#include <memory>

namespace velora {

class AnchorLayoutPrivate;

/*!
    A layout that places each item by edge anchors instead of rows, columns or boxes.

    Each of an item's six edges (left, right, top, bottom, horizontal and vertical centre) may be tied,
    with a pixel offset, to an edge of the layout's widget, of another item of this layout, or of any
    other widget of the same top-level window; alternatively an item fills the contents rectangle less
    four margins. Items are resolved after the items they anchor to. Anchors between items that depend
    on each other in a cycle are ignored, and the cycle is reported once on the "zuzezuza.layout"
    category while it persists.

    Widgets that derive from QMLPlus keep their anchors in their own record (QMLPlus::anchors()),
    which the layout reads again at every pass; other items keep the copy given to
    addAnchoredWidget(). Nothing is cached between passes: call invalidate() after editing anchors.
*/
class VELORA_EXPORT AnchorLayout : public QLayout
{
    Q_OBJECT

public:
    //! The edge numbers an anchor refers to. Other values are not valid and give no coordinate.
    enum Edge : int {
        NoEdge = 0,
        Left = 1,
        Right = 2,
        Top = 3,
        Bottom = 4,
        HorizontalCenter = 5,
        VerticalCenter = 6,
    };

    //! One anchor: the edge `edge` of `target`, moved by `offset` pixels. It takes part in layout only
    //! while its edge is not NoEdge and its target is alive.
    struct Anchor
    {
        QPointer<QWidget> target;
        int edge = NoEdge;
        int offset = 0;
    };

    //! The anchors of one item. With `fill` set the six anchors are ignored and the item covers the
    //! contents rectangle less `fillMargins`.
    struct Anchors
    {
        Anchor left;
        Anchor right;
        Anchor top;
        Anchor bottom;
        Anchor horizontalCenter;
        Anchor verticalCenter;
        bool fill = false;
        QMargins fillMargins;
    };

    //! One layout entry; the layout owns `item`.
    struct Item
    {
        QLayoutItem *item = nullptr;
        Anchors anchors;
    };

    //! Creates a layout on `parent` (when given) with zero contents margins and zero spacing (anchors
    //! place the items; spacing plays no part).
    explicit AnchorLayout(QWidget *parent = nullptr);
    //! Deletes the layout items; the widgets stay with their parents.
    ~AnchorLayout() override;

    /*!
        Adds `widget` with `anchors`, or replaces the anchors of `widget` when it is already an item.
        The widget is reparented to the layout's widget when it has another parent; an element widget
        also receives the anchors in its own record. A null widget, the layout's widget and its
        ancestors are ignored.
    */
    void addAnchoredWidget(QWidget *widget, const Anchors &anchors);

    //! Appends `item` without anchors of its own (QLayout::addWidget ends here). Null is ignored.
    void addItem(QLayoutItem *item) override;
    //! The smallest size in which every item fits with its minimum size, plus the contents margins.
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    //! The smallest size in which every item fits with its size hint, at least minimumSize().
    QSize sizeHint() const override;

private:
    friend class AnchorLayoutPrivate;

    int getWidgetIndex(const QWidget *widget) const;
    Anchors currentAnchors(const Item &item) const;
    QList<QRect> resolveGeometries(const QRect &rect, bool minimum, bool warn) const;
    QSize measuredSize(bool minimum) const;

    std::unique_ptr<AnchorLayoutPrivate> const d_ptr;
};

} // namespace velora
