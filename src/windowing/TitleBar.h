#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::windowing {

class TitleBarPrivate;

/*!
    The strip at the top of a library window that stands in for the native caption under custom
    chrome. It hosts one application widget (a title, a search box, tabs) between two reserved areas
    for system or caption buttons, and turns presses, drags and double-clicks on its free areas into
    signals. Interactive children (focusable widgets, buttons, editors, sliders) and the reserved areas
    are drag exclusions: a press there reaches the child and never drags the window.

    It can be used alone as well.
*/
class VELORA_EXPORT TitleBar : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The hosted widget, filling the bar between the reserved areas (at least 8 px from the left), and
    /// shown unless the application hid it. Not owned for deletion: a replaced widget is given no
    /// parent, and one that another parent takes or that is deleted leaves the bar. The bar itself and
    /// its ancestors are refused with a warning.
    Q_PROPERTY(QWidget *contentWidget READ contentWidget WRITE setContentWidget NOTIFY contentWidgetChanged)
    /// Width kept free at the leading (left) end, 0 to 16,384 pixels; 0 by default.
    Q_PROPERTY(int systemReservedLeadingWidth READ systemReservedLeadingWidth WRITE
            setSystemReservedLeadingWidth NOTIFY systemReservedLeadingWidthChanged)
    /// Width kept free at the trailing (right) end for the caption buttons, 0 to 16,384 pixels; 0 by default.
    Q_PROPERTY(int systemReservedTrailingWidth READ systemReservedTrailingWidth WRITE
            setSystemReservedTrailingWidth NOTIFY systemReservedTrailingWidthChanged)
    /// Fixed height, 1 to 16,384 pixels; 36 by default.
    Q_PROPERTY(int titleBarHeight READ titleBarHeight WRITE setTitleBarHeight NOTIFY titleBarHeightChanged)
    /// Whether the window counts as active (always, for hosted window surfaces).
    Q_PROPERTY(bool windowActive READ isWindowActive NOTIFY windowActiveChanged)

public:
    explicit TitleBar(QWidget *parent = nullptr);
    ~TitleBar() override;

    /// The height of a new title bar: 36 pixels.
    static int defaultTitleBarHeight();

    int titleBarHeight() const;
    void setTitleBarHeight(int height);
    int systemReservedLeadingWidth() const;
    void setSystemReservedLeadingWidth(int width);
    int systemReservedTrailingWidth() const;
    void setSystemReservedTrailingWidth(int width);
    QWidget *contentWidget() const;
    void setContentWidget(QWidget *widget);
    bool isWindowActive() const;

    /// The title bar itself.
    QWidget *contentHost() const;
    /// Where a press must not drag the window, in title-bar coordinates.
    QList<QRect> dragExclusionRects() const;
    /// Emits chromeGeometryChanged(), for interactive children that moved unnoticed.
    void refreshChromeExclusions();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void contentWidgetChanged(QWidget *widget);
    void systemReservedLeadingWidthChanged(int width);
    void systemReservedTrailingWidthChanged(int width);
    void titleBarHeightChanged(int height);
    void windowActiveChanged(bool active);
    /// Emitted on a left press on a free area of the bar, at \a globalPos in screen coordinates.
    void dragStarted(QPoint globalPos);
    /// Emitted as the pointer moves after dragStarted(), at \a globalPos in screen coordinates.
    void dragMoved(QPoint globalPos);
    /// Emitted when the left button is released after dragStarted().
    void dragFinished();
    /// Emitted on a left double-click on a free area of the bar, at \a globalPos in screen coordinates.
    void doubleClicked(QPoint globalPos);
    /// Emitted on a right press on a free area of the bar, at \a globalPos in screen coordinates.
    void contextMenuRequested(QPoint globalPos);
    /// Emitted when the bar's size, height, reserved widths or content widget change, and by
    /// refreshChromeExclusions(): the drag exclusions may have moved.
    void chromeGeometryChanged();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(TitleBar)
    std::unique_ptr<TitleBarPrivate> const d_ptr;
};

} // namespace velora::windowing
