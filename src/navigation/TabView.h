#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/navigation/TabViewItem.h>

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::navigation {

class TabViewPrivate;
class TabStrip;

/*!
    A row of document tabs with close, add and overflow buttons. The view keeps the tab list and the
    selection but no page content: the application shows its own page for the index that
    currentChanged() announces, and answers tabCloseRequested() and addTabRequested() with closeTab()
    or removeTab() and addTab() or insertTab(); the view never adds or closes a tab by itself.

    The selection is always -1 or an enabled tab. Invalid indexes are never errors: operations that
    answer bool return false and change nothing. Slots of the view's signals may delete the view; an
    operation that emits several signals stops emitting when that happens.

    One view of the process owns the keyboard accelerators (Ctrl or Meta with T, W and 1 to 9, and with
    Tab, Shift+Tab, Page Down and Page Up for the next and the previous tab, going round): the first one
    built, then whichever the user last pressed on, focused or typed into. They answer wherever the focus
    is in the owner's window, a text editor's included, whose plain Tab stays its own; with no other tab
    to go to, Ctrl+Tab and the rest are left to the focused widget. An editor that types tabs keeps
    Ctrl+Tab and Ctrl+Shift+Tab, except inside the view and inside its pageHost.
*/
class VELORA_EXPORT TabView : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The number of tabs. Read-only.
    Q_PROPERTY(int tabCount READ tabCount NOTIFY tabsChanged)
    /// -1 or an enabled tab; an index that cannot be selected clears the selection. Default -1.
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    /// Equal (default) shares the row, SizeToContent fits each title, Compact shows only the selected
    /// title. Any other value is stored as given and lays the tabs out as Equal.
    Q_PROPERTY(TabWidthMode tabWidthMode READ tabWidthMode WRITE setTabWidthMode NOTIFY tabWidthModeChanged)
    /// When close buttons show: Auto (default: selected, hovered or focused tab), OnHover or Always.
    /// Any other value is stored as given and shows close buttons as Auto.
    Q_PROPERTY(CloseButtonOverlayMode closeButtonOverlayMode READ closeButtonOverlayMode WRITE
            setCloseButtonOverlayMode NOTIFY closeButtonOverlayModeChanged)
    /// Whether closable tabs may be closed at all. Default true.
    Q_PROPERTY(bool tabsClosable READ tabsClosable WRITE setTabsClosable NOTIFY tabsClosableChanged)
    /// Whether the add button shows at the end of the row. Default true.
    Q_PROPERTY(bool addTabButtonVisible READ addTabButtonVisible WRITE setAddTabButtonVisible NOTIFY
            addTabButtonVisibleChanged)
    /// Whether tabs can be dragged to new places. Default false.
    Q_PROPERTY(bool tabReorderEnabled READ tabReorderEnabled WRITE setTabReorderEnabled NOTIFY
            tabReorderEnabledChanged)
    /// Whether this view answers the tab keyboard accelerators while it owns them. Default true.
    Q_PROPERTY(bool keyboardAcceleratorsEnabled READ keyboardAcceleratorsEnabled WRITE
            setKeyboardAcceleratorsEnabled NOTIFY keyboardAcceleratorsEnabledChanged)
    /// The type ramp role of the titles. Default Body. A role outside the ramp is kept and shows as Body.
    Q_PROPERTY(
        Typography::FontRole tabFontRole READ tabFontRole WRITE setTabFontRole NOTIFY tabFontRoleChanged)
    /// The font of the tab icons; blank means the library's icon font (the default).
    Q_PROPERTY(
        QString iconFontFamily READ iconFontFamily WRITE setIconFontFamily NOTIFY iconFontFamilyChanged)
    /// The widget that shows the tabs' pages, such as a StackContentHost below the view; held weakly,
    /// and null again once it is destroyed. Default null. Inside it, as inside the view, Ctrl+Tab,
    /// Ctrl+Shift+Tab and Ctrl+Page Down/Up switch tabs even from an editor that types tabs, and a
    /// press, focus or key there gives this view the keyboard accelerators.
    Q_PROPERTY(QWidget *pageHost READ pageHost WRITE setPageHost NOTIFY pageHostChanged)

public:
    enum class TabWidthMode : int {
        Equal = 0, ///< The tabs share the row's width equally, within a minimum and maximum width.
        SizeToContent = 1, ///< Each tab is as wide as its icon, title and close button need.
        Compact = 2, ///< Only the selected tab shows its title; the others are narrow and show only an icon.
    };
    Q_ENUM(TabWidthMode)

    enum class CloseButtonOverlayMode : int {
        Auto = 0, ///< On the selected tab and on a hovered or focused one.
        OnHover = 1, ///< Only on a hovered or focused tab.
        Always = 2, ///< On every tab that can be closed.
    };
    Q_ENUM(CloseButtonOverlayMode)

    explicit TabView(QWidget *parent = nullptr);
    ~TabView() override;

    /// The tabs in order (a copy in Python).
    const QList<TabViewItem> &tabs() const;
    int tabCount() const;
    /// A copy of the tab; a default item for an invalid index.
    TabViewItem tabAt(int index) const;

    /// Appends and returns the new tab's index.
    int addTab(const TabViewItem &item);
    int addTab(const QString &text);
    /// @p index in 0..tabCount(). The first enabled tab inserted into a view without selection becomes
    /// selected.
    bool insertTab(int index, const TabViewItem &item);
    bool insertTab(int index, const QString &text);
    /// Removes the tab at \a index whether or not it can be closed; false for an invalid index. When it
    /// was selected, the tab now at that place (else the last) is selected, or the first enabled tab.
    bool removeTab(int index);
    /// Removes the tab only when it can be closed (enabled, closable, tabs closable).
    bool closeTab(int index);
    /// Moves the tab at \a from to \a to (both valid and different, else false); the selection follows
    /// its tab. Emits tabMoved() and then tabsChanged().
    bool moveTab(int from, int to);
    /// Removes every tab and clears the selection.
    void clearTabs();

    int selectedIndex() const;
    void setSelectedIndex(int index);

    /// Sets the title of the tab at \a index. The setTab* functions return false and change nothing for an
    /// invalid index or an unchanged value, and emit tabsChanged() otherwise.
    bool setTabText(int index, const QString &text);
    /// Sets the name assistive technology announces; empty announces the title.
    bool setTabAccessibleName(int index, const QString &accessibleName);
    /// Sets the icon-font glyph before the title; empty shows no icon.
    bool setTabIconGlyph(int index, const QString &glyph);
    /// Sets whether the tab shows a close button and can be closed.
    bool setTabClosable(int index, bool closable);
    /// Enables or disables the tab. Disabling the selected tab selects its right neighbour (else the left
    /// one, else the first enabled tab); enabling a tab in a view without selection selects it.
    bool setTabEnabled(int index, bool enabled);
    /// Sets the application's payload of the tab.
    bool setTabData(int index, const QVariant &data);

    /// Whether \a index is in 0..tabCount() - 1.
    bool isValidIndex(int index) const;
    /// Whether the tab at \a index exists and is enabled.
    bool isSelectableIndex(int index) const;
    /// Whether the tab at \a index can be closed: enabled, closable, and tabsClosable on.
    bool isCloseableIndex(int index) const;

    TabWidthMode tabWidthMode() const;
    void setTabWidthMode(TabWidthMode mode);
    CloseButtonOverlayMode closeButtonOverlayMode() const;
    void setCloseButtonOverlayMode(CloseButtonOverlayMode mode);
    bool tabsClosable() const;
    /// The `tabsClosable` property under another name.
    bool areTabsClosable() const;
    void setTabsClosable(bool closable);
    bool addTabButtonVisible() const;
    /// The `addTabButtonVisible` property under another name.
    bool isAddTabButtonVisible() const;
    void setAddTabButtonVisible(bool visible);
    bool tabReorderEnabled() const;
    /// The `tabReorderEnabled` property under another name.
    bool isTabReorderEnabled() const;
    void setTabReorderEnabled(bool enabled);
    bool keyboardAcceleratorsEnabled() const;
    /// The `keyboardAcceleratorsEnabled` property under another name.
    bool areKeyboardAcceleratorsEnabled() const;
    void setKeyboardAcceleratorsEnabled(bool enabled);
    Typography::FontRole tabFontRole() const;
    void setTabFontRole(Typography::FontRole role);
    QString iconFontFamily() const;
    void setIconFontFamily(const QString &family);
    QWidget *pageHost() const;
    void setPageHost(QWidget *host);

    /// Geometry in view coordinates; null for a tab that is not shown.
    QRect tabGeometry(int index) const;
    /// The close button of the tab at \a index in view coordinates; null while it is not shown.
    QRect closeButtonGeometry(int index) const;
    /// The add button in view coordinates; null while it is hidden.
    QRect addButtonGeometry() const;
    /// The scroll-back button shown when the tabs overflow the row; null otherwise.
    QRect overflowBackGeometry() const;
    /// The scroll-forward button shown when the tabs overflow the row; null otherwise.
    QRect overflowForwardGeometry() const;
    /// The indexes of the tabs laid out in the row now, in order; overflowed tabs are left out.
    QList<int> visibleTabIndexes() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void onThemeUpdated() override;

Q_SIGNALS:
    /// Emitted after tabs are added, removed, moved or cleared, or a tab's fields change.
    void tabsChanged();
    void selectedIndexChanged(int index);
    /// Always right after selectedIndexChanged(), with the same index.
    void currentChanged(int index);
    /// The user asked to close the tab at \a index (its close button or Ctrl+W); only for a tab that can
    /// be closed. The view does not remove it: call closeTab() or removeTab().
    void tabCloseRequested(int index);
    /// The user asked for a new tab (the add button or Ctrl+T). The view adds nothing by itself.
    void addTabRequested();
    /// Emitted when the tab at \a from moved to \a to, by moveTab() or a drag, before tabsChanged().
    void tabMoved(int from, int to);
    void tabWidthModeChanged(velora::navigation::TabView::TabWidthMode mode);
    void closeButtonOverlayModeChanged(velora::navigation::TabView::CloseButtonOverlayMode mode);
    void tabsClosableChanged(bool closable);
    void addTabButtonVisibleChanged(bool visible);
    void tabReorderEnabledChanged(bool enabled);
    void keyboardAcceleratorsEnabledChanged(bool enabled);
    void tabFontRoleChanged(Typography::FontRole role);
    void iconFontFamilyChanged(const QString &family);
    void pageHostChanged(QWidget *host);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(TabView)

    friend class TabViewPrivate;
    std::unique_ptr<TabViewPrivate> const d_ptr;
};

} // namespace velora::navigation
