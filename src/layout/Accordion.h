#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtWidgets/QWidget>

#include <memory>

namespace velora::layout {

class AccordionPrivate;
class Expander;

/*!
    A vertical stack of expanders. In Single mode at most one of them is expanded: expanding one
    collapses the others, and their collapses are reported before the expansion that caused them. The
    arrow keys move focus between the headers (wrapping around, skipping disabled and hidden items), Home
    and End to the first and last. The accordion paints nothing itself.

    Each expander is released by its WidgetOwnership when it is removed or the accordion ends: Owned
    expanders are deleted (or go with the accordion), Reparented ones return to the parent they had when
    they were inserted, Borrowed ones are left without a parent. An expander deleted from elsewhere
    simply leaves the list.
*/
class VELORA_EXPORT Accordion : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether one or several expanders may be expanded at a time. Default Single.
    Q_PROPERTY(
        ExpansionMode expansionMode READ expansionMode WRITE setExpansionMode NOTIFY expansionModeChanged)
    /// The number of items. Default 0.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum class ExpansionMode {
        Single = 0, ///< at most one expander is expanded; expanding one collapses the others
        Multiple = 1, ///< any number of expanders may be expanded at once
    };
    Q_ENUM(ExpansionMode)

    explicit Accordion(QWidget *parent = nullptr);
    ~Accordion() override;

    ExpansionMode expansionMode() const;
    /// Switching to Single keeps the first expanded item open and collapses the others.
    void setExpansionMode(ExpansionMode mode);

    int count() const;

    /// insertItem(count(), item, ownership).
    bool addItem(velora::layout::Expander *item, velora::WidgetOwnership ownership);
    /// addItem(item, Borrowed).
    bool addItem(velora::layout::Expander *item);
    /*!
        Inserts @p item at @p index, clamped into 0..count(). Returns false and changes nothing for null,
        for an expander already in the list and for an ancestor of the accordion.
    */
    bool insertItem(int index, velora::layout::Expander *item, velora::WidgetOwnership ownership);
    /// insertItem(index, item, Borrowed).
    bool insertItem(int index, velora::layout::Expander *item);
    /// Releases the item at @p index by its ownership; false when the index is out of range.
    bool removeItem(int index);
    /*!
        Hands the item at @p index back hidden and without a parent, whatever its ownership; the caller
        owns it. Null when the index is out of range or a slot of itemRemoved deleted the expander.
    */
    velora::layout::Expander *takeItem(int index);

    /// Null when @p index is out of range or the expander is gone.
    velora::layout::Expander *itemAt(int index) const;
    /// -1 for null or an expander that is not in the list.
    int indexOf(const velora::layout::Expander *item) const;
    /// Borrowed when @p index is out of range.
    velora::WidgetOwnership itemOwnershipAt(int index) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void expansionModeChanged(velora::layout::Accordion::ExpansionMode mode);
    void countChanged(int count);
    /// After countChanged when @p item was inserted at @p index. In Single mode an expanded item has
    /// already collapsed the others.
    void itemAdded(int index, velora::layout::Expander *item);
    /*!
        After countChanged when removeItem() or takeItem() took the item out of @p index. @p item is
        hidden but not yet released (an Owned one is deleted after the slots return); null when the
        expander was already gone. Not emitted for an expander deleted from elsewhere, nor while the
        accordion ends.
    */
    void itemRemoved(int index, velora::layout::Expander *item);
    /// When the expander at @p index is expanded or collapsed (its expandedChanged). In Single mode the
    /// collapses an expansion causes are reported before that expansion.
    void itemExpansionChanged(int index, bool expanded);

private:
    Q_DISABLE_COPY_MOVE(Accordion)

    friend class AccordionPrivate;
    std::unique_ptr<AccordionPrivate> const d_ptr;
};

} // namespace velora::layout
