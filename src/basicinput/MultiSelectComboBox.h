#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QItemSelection>
#include <QtCore/QModelIndex>
#include <QtWidgets/QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QAbstractItemModel;
class QItemSelectionModel;
QT_END_NAMESPACE

namespace velora::basicinput {

class MultiSelectComboBoxPrivate;
class MultiSelectComboBoxPopup;

/*!
    Picks any number of rows of one model column from a drop-down with check-box rows, an optional
    search field and a tri-state "Select all" box.

    The choice is not stored in the control: it is the set of rows selected in a QItemSelectionModel,
    either the control's own or one the application shares with other views. Only the children of
    `rootModelIndex` in `modelColumn` are looked at; selections elsewhere in a shared selection model are
    left as they are by every operation. Each operation changes the selection with one select() call, so
    listeners see one selectionChanged() per operation.

    The closed control shows the chosen texts joined by an ideographic comma, or "n selected" in a pill
    when they do not fit.
*/
class VELORA_EXPORT MultiSelectComboBox : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The model whose rows are offered; none by default. Borrowed, never deleted.
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    /// Where the choice lives; the control's own by default. One built on another model is ignored.
    Q_PROPERTY(QItemSelectionModel *selectionModel READ selectionModel WRITE setSelectionModel NOTIFY
            selectionModelChanged)
    /// The column whose texts are shown; 0 by default, negative values are ignored.
    Q_PROPERTY(int modelColumn READ modelColumn WRITE setModelColumn NOTIFY modelColumnChanged)
    /// The parent of the offered rows; invalid (top level) by default.
    Q_PROPERTY(QModelIndex rootModelIndex READ rootModelIndex WRITE setRootModelIndex NOTIFY
            rootModelIndexChanged)
    /// Shown while nothing is chosen; empty by default.
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
            placeholderTextChanged)
    /// Whether the drop-down offers a search field; off by default.
    Q_PROPERTY(bool searchEnabled READ isSearchEnabled WRITE setSearchEnabled NOTIFY searchEnabledChanged)
    /// Placeholder of the search field; "Search" by default.
    Q_PROPERTY(QString searchPlaceholderText READ searchPlaceholderText WRITE setSearchPlaceholderText NOTIFY
            searchPlaceholderTextChanged)
    /// Whether the drop-down offers "Select all"; on by default.
    Q_PROPERTY(bool selectAllVisible READ isSelectAllVisible WRITE setSelectAllVisible NOTIFY
            selectAllVisibleChanged)
    /// Rows shown before the list scrolls, 1 to 1,024; 6 by default.
    Q_PROPERTY(int maximumVisibleItems READ maximumVisibleItems WRITE setMaximumVisibleItems NOTIFY
            maximumVisibleItemsChanged)
    /// Whether the drop-down is showing.
    Q_PROPERTY(bool isOpen READ isOpen WRITE setIsOpen NOTIFY isOpenChanged)
    /// Number of chosen rows in scope.
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedCountChanged)

public:
    explicit MultiSelectComboBox(QWidget *parent = nullptr);
    ~MultiSelectComboBox() override;

    QAbstractItemModel *model() const;
    void setModel(QAbstractItemModel *model);
    QItemSelectionModel *selectionModel() const;
    void setSelectionModel(QItemSelectionModel *selectionModel);
    int modelColumn() const;
    void setModelColumn(int column);
    QModelIndex rootModelIndex() const;
    void setRootModelIndex(const QModelIndex &index);
    QString placeholderText() const;
    void setPlaceholderText(const QString &text);
    bool isSearchEnabled() const;
    void setSearchEnabled(bool enabled);
    QString searchPlaceholderText() const;
    void setSearchPlaceholderText(const QString &text);
    bool isSelectAllVisible() const;
    void setSelectAllVisible(bool visible);
    int maximumVisibleItems() const;
    void setMaximumVisibleItems(int count);
    bool isOpen() const;
    int selectedCount() const;

    /// The chosen indexes in scope, by ascending row.
    QList<QModelIndex> selectedIndexes() const;
    /// The chosen rows in scope, ascending.
    QList<int> selectedRows() const;
    /// Whether \a row in scope is chosen; false for a row out of range or one that is not selectable.
    bool isRowSelected(int row) const;

    /// The index of \a row in scope, invalid when out of range or without a model.
    QModelIndex sourceIndexForRow(int row) const;
    /// Whether \a index belongs to the bound model and is both selectable and enabled.
    bool isSelectable(const QModelIndex &index) const;
    /// Selects or deselects the selectable \a indexes of the bound model in one step.
    void setRowsSelected(const QList<QModelIndex> &indexes, bool selected);
    /// The trigger text for a text area \a width wide.
    QString displayTextForWidth(int width) const;
    /// The chosen texts joined; empty with nothing chosen.
    QString accessibleValueText() const;
    /// The drop-down's list while it is open, else null.
    QObject *accessibilityController() const;
    /// Moves the keyboard focus to the next (\a next true) or previous widget in the focus chain; used by
    /// the drop-down's Tab handling.
    void advanceFocus(bool next);
    /// What a click on the closed control does: opens the drop-down, or closes it when it is open.
    void togglePopupFromTrigger();
    /// Brings an open drop-down up to date with the properties, the model and the selection; does
    /// nothing while it is closed.
    void refreshPopup();
    /// Repaints the closed control and updates its size hint.
    void refreshPresentation();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public Q_SLOTS:
    /// Chooses exactly \a rows in scope; out-of-range, duplicate and unselectable rows are skipped.
    void setSelectedRows(const QList<int> &rows);
    /// Unchooses every row in scope; selections elsewhere in the selection model stay.
    void clearSelection();
    /// Chooses every selectable row in scope, adding to the selection.
    void selectAll();
    /// Opens the drop-down and focuses its search field (else its first row); does nothing while the
    /// control is disabled. Repositions a drop-down that is open already.
    void open();
    /// Closes the drop-down; the choice stays as it is.
    void close();
    /// Opens (true) or closes (false) the drop-down, like open() and close().
    void setIsOpen(bool open);

Q_SIGNALS:
    void modelChanged(QAbstractItemModel *model);
    void selectionModelChanged(QItemSelectionModel *selectionModel);
    void modelColumnChanged(int column);
    void rootModelIndexChanged(const QModelIndex &index);
    void placeholderTextChanged(const QString &text);
    void searchEnabledChanged(bool enabled);
    void searchPlaceholderTextChanged(const QString &text);
    void selectAllVisibleChanged(bool visible);
    void maximumVisibleItemsChanged(int count);
    void isOpenChanged(bool open);
    void selectedCountChanged(int count);
    /// The selection model's own change, forwarded unaltered.
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class MultiSelectComboBoxPrivate;
    friend class MultiSelectComboBoxPopup;
    friend class MultiSelectComboBoxTrigger;

    // Private so that Python subclasses do not hook it.
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(MultiSelectComboBox)
    std::unique_ptr<MultiSelectComboBoxPrivate> const d_ptr;
};

} // namespace velora::basicinput
