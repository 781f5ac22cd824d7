#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QMenuBar>

#include <memory>

namespace velora::menus_toolbars {

class VeloraMenuBarPrivate;

/*!
    The library's window menu bar: one row of rounded items laid out, painted and driven by the bar
    itself, with hover, pressed and open states from theme tokens. An item's menu (a VeloraMenu or any
    QMenu) opens just below the item; while one is open, moving the pointer onto another item with a
    menu switches to that menu.

    With the Alt key held, a letter activates the first visible, enabled item whose access key it is:
    the action's "accessKey" property when it holds more than blanks, else the mnemonic of its text.
    A mnemonic may be a letter of any script ("&Файл" opens with Alt+Ф); it works from anywhere in the
    window, as Qt's mnemonics do, and the property's key only while the bar has the focus.

    While the bar has the focus, Left and Right move along the items as they are shown (right to left,
    Left goes to the next item), wrapping at either end; Home and End go to the first and the last item.

    The bar is a tab stop. While it has the focus, a row of a closed menu whose shortcut context is
    Qt::WidgetShortcut or Qt::WidgetWithChildrenShortcut leaves its keys to the window's own shortcuts, as
    with Qt's menu bar, which never takes the focus; in its open menu the row takes them.

    The bar always stays a widget in the window: it never hands its menus to a global menu of the
    desktop, which would leave nothing of the painted bar (isNativeMenuBar() is false). The row does
    not wrap; items beyond the bar's width lie past its right edge.
*/
class VELORA_EXPORT VeloraMenuBar : public QMenuBar, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The type ramp role of the item font; Body by default.
    Q_PROPERTY(Typography::FontRole fontStyle READ fontStyle WRITE setFontStyle NOTIFY fontStyleChanged)
    /// Whether the bar fills its background with the canvas colour; true by default.
    Q_PROPERTY(bool backgroundVisible READ backgroundVisible WRITE setBackgroundVisible NOTIFY
            backgroundVisibleChanged)

public:
    explicit VeloraMenuBar(QWidget *parent = nullptr);
    ~VeloraMenuBar() override;

    Typography::FontRole fontStyle() const;
    void setFontStyle(Typography::FontRole role);

    bool backgroundVisible() const;
    /// Whether the bar fills its background with the canvas colour, as backgroundVisible().
    bool isBackgroundVisible() const;
    void setBackgroundVisible(bool visible);

    /// The item rectangle of @p action in bar coordinates; null when the action has no item.
    QRect veloraActionGeometry(QAction *action) const;

    /// The item under the pointer, or whose menu is open; null when none.
    QAction *hoveredAction() const;
    /// The keyboard position in the bar; null when none.
    QAction *focusedAction() const;
    /// The item whose menu is open; null when none.
    QAction *openAction() const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;
    /// The bar's height whatever the width, as sizeHint() has it: the row never wraps.
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void fontStyleChanged();
    void backgroundVisibleChanged(bool visible);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void actionEvent(QActionEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(VeloraMenuBar)
    friend class VeloraMenuBarPrivate;

    void onThemeUpdated() override;

    void invalidateLayout();
    void ensureLayout() const;
    void setHoveredAction(QAction *action);
    void clearPressedAction();
    void closeOpenMenu();
    QAction *firstEnabledAction() const;
    void setFocusedAction(QAction *action);
    QAction *nextEnabledAction(QAction *from, int step) const;
    QAction *actionAt(const QPoint &pos, bool enabledOnly) const;
    void openMenuForAction(QAction *action);
    void activateAction(QAction *action);
    bool activateAccessKey(QChar typed);
    void trackPointer(const QPoint &pos);
    bool moveFromOpenMenu(QMenu *menu, const QKeyEvent *key);

    std::unique_ptr<VeloraMenuBarPrivate> const d_ptr;
};

} // namespace velora::menus_toolbars
