#pragma once

#include "basicinput/CheckBox.h"
#include "basicinput/DropDownButton.h"
#include "basicinput/MultiSelectComboBox.h"
#include "collections/ListView.h"
#include "core/InnerWidget_p.h"
#include "dialogs_flyouts/Flyout.h"

#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QStyledItemDelegate>

#include <vector>

QT_BEGIN_NAMESPACE
class QSortFilterProxyModel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace velora::textfields {
class LineEdit;
}

namespace velora::basicinput {

/// The closed control's @p width × 32 for Body text at font scale 1, grown with the text above it.
QSize multiSelectExtent(const VeloraElement &element, int width);

/// The full-width button of the closed control; it paints the chosen texts over the drop-down surface.
class MultiSelectComboBoxTrigger : public DropDownButton
{
public:
    using DropDownButton::DropDownButton;
    // Null once the box is gone; a trigger another window took may outlive it.
    QPointer<MultiSelectComboBox> owner;

    QSize sizeHint() const override { return multiSelectExtent(*this, 240); }
    /// The text area inside the surface, left of the chevron, before mirroring.
    QRect textArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A click on a partially checked box checks it instead of clearing it.
class MultiSelectComboBoxSelectAll : public CheckBox
{
public:
    using CheckBox::CheckBox;

protected:
    void nextCheckState() override;
};

class MultiSelectComboBoxListView : public collections::ListView
{
public:
    using collections::ListView::ListView;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class MultiSelectComboBoxItemDelegate : public QStyledItemDelegate
{
public:
    MultiSelectComboBoxItemDelegate(MultiSelectComboBox *owner, QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPointer<MultiSelectComboBox> m_owner;
    QPointer<QAbstractItemView> m_view;
};

class MultiSelectComboBoxPopup : public dialogs_flyouts::Flyout
{
public:
    explicit MultiSelectComboBoxPopup(MultiSelectComboBox *owner);
    ~MultiSelectComboBoxPopup() override;

    void rebuildModelBinding();
    /// Drops every tie to the model, also while the model is being destroyed.
    void releaseBinding(bool modelDying);
    void syncSelectionFromOwner();
    void updatePopupGeometry();
    void focusFirstListRow(bool keyboard);
    void setVisibleRowsSelected(bool selected);
    void updateSelectAllState();
    void setKeyboardFocusVisible(bool visible);
    void queueGeometryUpdate();
    void notifySourceSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void updateListPlaceholder();
    void onThemeUpdated() override;

    textfields::LineEdit *searchField = nullptr;
    MultiSelectComboBoxSelectAll *selectAllBox = nullptr;
    MultiSelectComboBoxListView *listView = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;

private:
    /// The filter the list shows while searching, without a source.
    QSortFilterProxyModel *makeFilterProxy();
    bool searchActive() const;
    QList<QModelIndex> visibleSourceIndexes(bool selectableOnly) const;
    /// The list's model while it is the filter or the control's live model; null while the control's
    /// model is being destroyed and the list has not let go of it yet.
    QAbstractItemModel *boundListModel() const;
    /// The control's \a sourceSelection as listed rows, for the list's own selection while searching.
    QItemSelection listSelectionFromOwner(const QItemSelection &sourceSelection) const;
    void mirrorListSelection(const QItemSelection &selected, const QItemSelection &deselected);
    void onSearchTextChanged(const QString &text);
    void onSelectAllStateChanged(Qt::CheckState state);
    QModelIndex mappedRoot() const;

    MultiSelectComboBox *const owner;
    QVBoxLayout *contentLayout = nullptr;
    QSortFilterProxyModel *filterProxy = nullptr;
    QPointer<QItemSelectionModel> listSelectionModelRef;
    QMetaObject::Connection listSelectionConnection;
    bool syncingSelection = false;
    bool updatingSelectAll = false;
    bool geometryUpdateQueued = false;
};

class MultiSelectComboBoxPrivate
{
public:
    explicit MultiSelectComboBoxPrivate(MultiSelectComboBox *q);

    void refreshSelectionState(bool notify);
    void connectModelSignals();
    void disconnectModelSignals();
    void connectSelectionModelSignals();
    void disconnectSelectionModelSignals();
    void installInternalSelectionModel();
    /// Replaces the selection model in use by a new own one; the old own one goes later.
    void replaceWithInternalSelectionModel();
    void handleSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void handleModelDestroyed();
    void handleSelectionModelDestroyed();
    void ensurePopup();
    /// The part of the selection outside the root, range by range, untouched.
    QItemSelection foreignSelection() const;
    /// Calls \a visit with the index of every selectable row in scope that is selected, in row order.
    template <typename Visit>
    void forEachSelectedInScope(Visit &&visit) const;
    /// Whether the joined texts are wider than \a width; stops measuring once they are.
    bool joinedTextExceeds(const QFontMetricsF &metrics, double width) const;
    QModelIndex root() const { return QModelIndex(rootPersistentIndex); }
    QString textOfRow(int row) const;
    /// The display texts of the selected rows in scope, in row order.
    const QStringList &currentTexts() const;

    MultiSelectComboBox *const q;
    QPointer<QAbstractItemModel> modelRef;
    QPointer<QItemSelectionModel> selectionModelRef;
    bool ownsSelectionModel = false;
    QList<QMetaObject::Connection> modelConnections;
    QList<QMetaObject::Connection> selectionModelConnections;
    QPersistentModelIndex rootPersistentIndex;
    int modelColumn = 0;
    QString placeholderText;
    QString searchPlaceholderText;
    bool searchEnabled = false;
    bool selectAllVisible = true;
    int maximumVisibleItems = 6;
    int selectedCount = 0;
    /// Runs of rows (first, last) that selectAll() has just found selectable in the model, root and
    /// column it read, trusted only while its own selection change is handled: a model change forgets
    /// them.
    struct KnownSelectable
    {
        const QAbstractItemModel *model = nullptr;
        QModelIndex root;
        int column = -1;
        std::vector<std::pair<int, int>> runs;
    };
    KnownSelectable knownSelectable;
    /// Rows in scope selected at the last refresh, ascending; their texts are read on first use.
    std::vector<int> selectedRowNumbers;
    mutable QStringList selectedTexts;
    mutable bool selectedTextsPending = false;
    bool openState = false;
    bool suppressNextToggle = false;
    velora::detail::InnerWidget<MultiSelectComboBoxTrigger> trigger { q };
    QPointer<MultiSelectComboBoxPopup> popupRef;
};

} // namespace velora::basicinput
