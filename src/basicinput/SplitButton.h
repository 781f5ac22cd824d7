#pragma once

#include <zuzezuza/basicinput/Button.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QRectF>
#include <QtWidgets/QMenu>

#include <memory>

namespace velora::basicinput {

class SplitButtonPrivate;

/*!
    A button in two parts: a primary part that clicks like a button, and a secondary part of fixed
    width at the trailing edge that shows a chevron and opens a QMenu.

    Each part has its own hover and pressed tint. The split button paints itself completely from its
    style, size, layout, glyph, text and checked state; corner radii, forced interaction states,
    focusVisual, criticalOnHover, contentOpacity, icon transforms and QIcons play no part. The menu is
    borrowed: the button never owns or deletes it, and forgets it when it is destroyed.
*/
class VELORA_EXPORT SplitButton : public Button
{
    Q_OBJECT
    /// The menu the secondary part opens; none by default. Not owned.
    Q_PROPERTY(QMenu *menu READ menu WRITE setMenu NOTIFY menuChanged)
    /// Whether the menu is showing.
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)
    /// Width of the secondary part in pixels, -16,384 to 16,384 (not clamped otherwise); 32 by default.
    Q_PROPERTY(int secondaryWidth READ secondaryWidth WRITE setSecondaryWidth NOTIFY secondaryWidthChanged)

public:
    /// The two clickable parts of the button.
    enum SplitPart : int {
        None = 0, ///< Neither part: outside the button, or no part hovered or pressed.
        Primary = 1, ///< The main part, which clicks the button.
        Secondary = 2, ///< The chevron part, which opens the menu.
    };
    Q_ENUM(SplitPart)

    explicit SplitButton(const QString &text = QString(), QWidget *parent = nullptr);
    ~SplitButton() override;

    QMenu *menu() const;
    void setMenu(QMenu *menu);
    bool isOpen() const;
    int secondaryWidth() const;
    void setSecondaryWidth(int width);

    /// None outside the widget, Secondary on the chevron part, Primary elsewhere.
    SplitPart getPartAt(const QPoint &pos) const;
    /// The space kept free in the primary part before the divider.
    int primaryTrailingInset() const;
    /// \a primaryRect without the trailing inset.
    QRectF primaryContentRect(const QRectF &primaryRect) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void menuChanged();
    void openChanged();
    void secondaryWidthChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    /// The part under the pointer; a subclass may set it, and the button repaints.
    SplitPart hoverPart() const;
    void setHoverPart(SplitPart part);
    /// The part where the left button went down, until its release or a leave; a subclass may set it,
    /// and the button repaints.
    SplitPart pressPart() const;
    void setPressPart(SplitPart part);

private:
    void setOpen(bool open);
    void startPressAnimation(SplitPart part);
    QRectF primaryRect() const;
    QRectF secondaryRect() const;

    Q_DISABLE_COPY_MOVE(SplitButton)
    std::unique_ptr<SplitButtonPrivate> const d_ptr;
};

} // namespace velora::basicinput
