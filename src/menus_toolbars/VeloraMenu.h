#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QMenu>

#include <memory>

namespace velora::menus_toolbars {

class VeloraMenuPrivate;

namespace detail {
class TextEditingContextMenu;
}

/*!
    The library's popup menu. Qt keeps the actions, the row layout, submenus, hover tracking and
    keyboard navigation; the menu paints everything itself: a rounded surface with a drawn shadow and
    rows with a leading check mark or icon, the label, a right-aligned shortcut and a submenu chevron.
    The current row is highlighted; when keys made it current (the pointer has not moved over the menu
    since), it also shows the keyboard focus indicator, since it is the row Enter chooses.

    Each showing follows the theme override ("veloraThemeOverride") of the widgets the menu belongs to
    and plays a short entrance animation under the motion policy. Where the platform offers no
    translucent popup windows the menu is opaque, shaped by a rounded window mask, and does not animate.

    A row's shortcut text comes from the action's "shortcutText" property when it holds more than
    blanks, else from the text after a tab in the action text when the action has no shortcut, else
    from its shortcut. Triggering an ordinary row closes the whole chain of open menus above it.
*/
class VELORA_EXPORT VeloraMenu : public QMenu, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The type ramp role of the menu font; Body by default.
    Q_PROPERTY(Typography::FontRole fontStyle READ fontStyle WRITE setFontStyle NOTIFY fontStyleChanged)

public:
    explicit VeloraMenu(const QString &title, QWidget *parent = nullptr);
    ~VeloraMenu() override;

    Typography::FontRole fontStyle() const;
    void setFontStyle(Typography::FontRole role);

    /*!
        Sets the vertical padding of a row (0 to 16,384 pixels, negative counts as 0) and the height of a
        separator row (1 to 16,384, 0 or less counts as 1). Qt lays the rows out with these through the
        menu's style sheet.
    */
    void setItemLayoutMetrics(int verticalPadding, int separatorHeight);

    /// The text of @p action's shortcut column; empty for a null action or a separator.
    QString shortcutTextForAction(QAction *action) const;
    /// The shortcut column of @p action's row in menu coordinates; null when the row shows no shortcut.
    QRect itemShortcutGeometry(QAction *action) const;
    /// The chevron square of @p action's row; null when the action opens no submenu.
    QRect itemSubmenuIndicatorGeometry(QAction *action) const;

    QSize sizeHint() const override;
    /*!
        Showing, the menu first takes the theme override of the widgets it belongs to, its size
        hint and its place: Qt's position moved up and towards the leading side by the shadow margin,
        on the screen of the point it was opened at.
    */
    void setVisible(bool visible) override;

Q_SIGNALS:
    void fontStyleChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void actionEvent(QActionEvent *event) override;
    void showEvent(QShowEvent *event) override;

    /// Shapes an opaque menu with a rounded window mask; clears the mask of a translucent one.
    void updateSurfaceMask();
    /// Paints the soft shadow below @p surface into the transparent margin.
    void drawShadow(QPainter &painter, const QRect &surface);
    /// Raises the open menus of this menu's chain so that every submenu stays above its parent.
    void normalizePopupLayering();

private:
    friend class detail::TextEditingContextMenu;
    Q_DISABLE_COPY_MOVE(VeloraMenu)

    void onThemeUpdated() override;
    void relayoutAfterShow();
    void placeForShowing();
    // The width of one column of rows, shadow margin included, as this menu measures it.
    int columnWidth() const;
    void updateMinimumWidth();
    void closeChainAfterTrigger(QAction *action);

    std::unique_ptr<VeloraMenuPrivate> const d_ptr;
};

} // namespace velora::menus_toolbars
