#pragma once

#include "core/HostedWidgets_p.h"
#include "dialogs_flyouts/Flyout.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <functional>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

namespace velora::scrolling {
class ScrollView;
}

namespace velora::menus_toolbars {
class CommandBar;
}

namespace velora::menus_toolbars::detail {

class CommandMoreButton;

/*!
    The popup a command bar opens from its More button: the overflowed primary commands, then the
    secondary ones, as rows with thin dividers, scrolling vertically inside the window's overlay
    surface. Only the bar creates it; it calls back into the bar to run a row's command, after every
    close, and when a press outside the card lands on the More button.
*/
class CommandBarOverflowPopup : public dialogs_flyouts::Flyout
{
public:
    struct RowSpec
    {
        enum Kind {
            Command = 0,
            Separator = 1,
            GroupSeparator = 2,
        };
        QPointer<QAction> action;
        int kind = Command;
    };

    using Activate = std::function<void(QAction *)>;
    using AfterClose = std::function<void(bool restoreFocus)>;
    using PressedOnMore = std::function<void()>;

    CommandBarOverflowPopup(CommandBar *bar, CommandMoreButton *moreButton, Activate activate,
        AfterClose afterClose, PressedOnMore pressedOnMoreButton);
    ~CommandBarOverflowPopup() override;

    /// Drops the bar's callbacks: the bar is going away, and this popup may outlive it briefly.
    void detachFromBar();

    void setSections(const QList<QAction *> &overflowedPrimary, const QList<QAction *> &secondary);
    void layoutRows();

    QList<QWidget *> rowWidgets() const { return m_rowWidgets; }
    QList<QWidget *> focusableRows() const;
    QWidget *focusedRow() const;
    bool hasCommandRow() const;
    void focusRowAt(int index);
    void moveRowFocus(int delta);
    void synchronizeAssociatedActions();

    bool restoreFocusOnClose() const { return m_restoreFocusOnClose; }
    void setRestoreFocusOnClose(bool restore) { m_restoreFocusOnClose = restore; }

    scrolling::ScrollView *scrollView() const { return m_scrollView; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    QPoint computePosition() const override;
    /// Tab and Shift+Tab leave the bar as they do from the More button.
    bool focusNextPrevChild(bool next) override;

private:
    static QList<RowSpec> rowSpecs(
        const QList<QAction *> &overflowedPrimary, const QList<QAction *> &secondary);
    /// Shows @p rows, building the row widgets again unless they are the rows shown.
    void applyRows(const QList<RowSpec> &rows);
    /// Retires one of the popup's rows; one that left the popup already is not the popup's to retire.
    void retireRow(QWidget *widget);
    /// A row left without the popup letting it go: another parent took it, or it was deleted. It is
    /// forgotten at once and built again on the next turn.
    void rowDeparted(QObject *widget, velora::detail::HostedWidgets::Departure departure);
    void repairFocus(QAction *action, int index);
    bool isShownOrOpen() const;

    QPointer<CommandBar> m_bar;
    QPointer<CommandMoreButton> m_moreButton;
    scrolling::ScrollView *m_scrollView = nullptr;
    QWidget *m_content = nullptr;
    QList<RowSpec> m_rows;
    QList<QWidget *> m_rowWidgets;
    // The rows while they are the popup's: the list above never outlives what it points to.
    velora::detail::HostedWidgets m_hostedRows;
    // Counts the row builds, so that a repair queued before a newer build does not undo it.
    quint64 m_rowBuilds = 0;
    Activate m_activate;
    AfterClose m_afterClose;
    PressedOnMore m_pressedOnMoreButton;
    bool m_restoreFocusOnClose = false;
};

/// The top-left widget position of a card of \a cardSize placed at \a anchor inside \a surface.
QPoint overflowPopupCardPosition(
    const QRect &anchor, const QSize &cardSize, const QRect &surface, int offset, bool rightToLeft);

} // namespace velora::menus_toolbars::detail
