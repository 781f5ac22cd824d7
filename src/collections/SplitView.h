#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>
#include <zuzezuza/core/WidgetOwnership.h>

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::collections {

namespace detail {
class SplitViewPrivate;
}

/*!
    Settings of one pane of a SplitView, along the view's axis, in pixels. The view normalises them:
    the minimum is at least 0, the maximum at least the minimum, the preferred length between the two.
    Any int is safe: the view sums lengths in 64 bits and lays each pane out within the widget size limit.
*/
struct VELORA_EXPORT SplitViewPaneOptions
{
    /// Smallest length. Default 48.
    int minimumSize = 48;
    /// The length the pane asks for. Default 160.
    int preferredSize = 160;
    /// Largest length. Default 16777215 (the widget size limit, that is, no limit).
    int maximumSize = 16777215;
    /// The pane wants the space the others leave. Default false.
    bool fill = false;
};

/*!
    Panes side by side (or stacked) with a resize handle between each pair of neighbouring visible
    panes. Each pane has a minimum, preferred and maximum length along the axis; one visible pane, the
    fill pane, takes what the others leave (the first flagged one, else the last). Handles move with the
    mouse, with the keyboard on their focusable handle widgets (arrows step 8 px, Shift 1 px, Home and
    End jump to the limits) and through assistive technology. saveState() and restoreState() keep the
    arrangement (orientation, fill pane and preferred lengths) in a short binary record for the
    application's own settings.

    Panes are handed in under a WidgetOwnership (Owned by default) that decides what happens to them when
    they are released or when the view is destroyed; takePaneAt() always hands the widget back, hidden
    and without a parent.
*/
class VELORA_EXPORT SplitView : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Horizontal lays panes out left to right, anything else top to bottom. Default Horizontal.
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation NOTIFY orientationChanged)
    /// True while the mouse drags a handle.
    Q_PROPERTY(bool resizing READ isResizing NOTIFY resizingChanged)
    /// Length of a handle strip along the axis, 1 to 16,384. Default 8.
    Q_PROPERTY(int handleWidth READ handleWidth WRITE setHandleWidth NOTIFY handleWidthChanged)
    /// Thickness of the painted handle pill, 1..handleWidth. Default 2.
    Q_PROPERTY(int handleVisualThickness READ handleVisualThickness WRITE setHandleVisualThickness NOTIFY
            handleVisualThicknessChanged)
    /// The effective fill pane; -1 when no pane is visible. Setting an invalid index clears every flag.
    Q_PROPERTY(int fillPaneIndex READ fillPaneIndex WRITE setFillPaneIndex NOTIFY fillPaneIndexChanged)
    /// Size hint without panes, and the floor of the cross length with panes; each side 1 to 16,384.
    /// Default 560 x 320.
    Q_PROPERTY(QSize defaultSizeHint READ defaultSizeHint WRITE setDefaultSizeHint NOTIFY defaultSizeHintChanged)
    /// The same for the minimum size hint. Default 160 x 96.
    Q_PROPERTY(QSize defaultMinimumSizeHint READ defaultMinimumSizeHint WRITE setDefaultMinimumSizeHint NOTIFY
            defaultMinimumSizeHintChanged)

public:
    explicit SplitView(QWidget *parent = nullptr);
    ~SplitView() override;

    /// Inserts @p pane at @p index (clamped); the view becomes its parent and shows it. Returns the
    /// index, or -1 for null, the view itself, an ancestor of the view, or a widget that is already a pane.
    int insertPane(int index, QWidget *pane, velora::WidgetOwnership ownership,
                   const SplitViewPaneOptions &options = SplitViewPaneOptions());
    /// Without an ownership, the pane is Owned.
    int insertPane(int index, QWidget *pane, const SplitViewPaneOptions &options = SplitViewPaneOptions());
    /// Appends @p pane after the last pane, as insertPane() does; returns its index or -1 when refused.
    int addPane(QWidget *pane, velora::WidgetOwnership ownership,
                const SplitViewPaneOptions &options = SplitViewPaneOptions());
    /// Without an ownership, the pane is Owned.
    int addPane(QWidget *pane, const SplitViewPaneOptions &options = SplitViewPaneOptions());

    /// Removes the pane and returns its widget hidden and without a parent, whatever its ownership.
    QWidget *takePaneAt(int index);
    /// Same as takePaneAt().
    QWidget *removePaneAt(int index);
    /// takePaneAt() of @p pane's index; true when a widget was handed back.
    bool removePane(QWidget *pane);
    /// Removes the pane and disposes of the widget by its ownership. True for a valid index.
    bool releasePaneAt(int index);
    /// releasePaneAt() of @p pane's index; false for a widget that is not a pane.
    bool releasePane(QWidget *pane);

    /// Panes, hidden ones included.
    int paneCount() const;
    /// Handles laid out: one between each pair of neighbouring visible panes.
    int handleCount() const;
    /// The pane's widget; null for an invalid index or a destroyed widget.
    QWidget *paneAt(int index) const;
    /// Index of @p pane, -1 for null or a widget that is not a pane.
    int indexOf(QWidget *pane) const;
    /// The rectangle the last layout gave the pane, in view coordinates; an empty rectangle for a hidden
    /// pane or an invalid index.
    QRect paneGeometry(int index) const;
    /// The handle's strip in view coordinates; an empty rectangle for an invalid index.
    QRect handleGeometry(int index) const;
    /// How the pane is released; Borrowed for an invalid index.
    velora::WidgetOwnership paneOwnershipAt(int index) const;

    /// -1 for an invalid pane.
    int paneMinimumSize(int index) const;
    int paneMinimumSize(QWidget *pane) const;
    /// The stored preferred length (changed by setPanePreferredSize(), handle moves and restoreState(),
    /// not by layout); -1 for an invalid pane.
    int panePreferredSize(int index) const;
    int panePreferredSize(QWidget *pane) const;
    /// -1 for an invalid pane.
    int paneMaximumSize(int index) const;
    int paneMaximumSize(QWidget *pane) const;
    /// The pane's own fill flag (several panes may carry it; fillPaneIndex is the one that counts); false
    /// for an invalid pane.
    bool isPaneFill(int index) const;
    bool isPaneFill(QWidget *pane) const;

    /// Negative sizes become 0; the preferred and maximum lengths are raised to the minimum when needed.
    /// Nothing happens for an invalid pane.
    void setPaneMinimumSize(int index, int size);
    void setPaneMinimumSize(QWidget *pane, int size);
    /// The length is kept between the pane's minimum and maximum. Nothing happens for an invalid pane.
    void setPanePreferredSize(int index, int size);
    void setPanePreferredSize(QWidget *pane, int size);
    /// Negative sizes become 0, and a maximum below the minimum is raised to it; the preferred length is
    /// lowered to the maximum when needed. Nothing happens for an invalid pane.
    void setPaneMaximumSize(int index, int size);
    void setPaneMaximumSize(QWidget *pane, int size);
    /// Sets or clears one pane's fill flag; other panes keep theirs. Nothing happens for an invalid pane.
    void setPaneFill(int index, bool fill);
    void setPaneFill(QWidget *pane, bool fill);

    Qt::Orientation orientation() const;
    void setOrientation(Qt::Orientation orientation);
    bool isResizing() const;
    int handleWidth() const;
    void setHandleWidth(int width);
    int handleVisualThickness() const;
    void setHandleVisualThickness(int thickness);
    int fillPaneIndex() const;
    void setFillPaneIndex(int index);
    QSize defaultSizeHint() const;
    void setDefaultSizeHint(const QSize &size);
    QSize defaultMinimumSizeHint() const;
    void setDefaultMinimumSizeHint(const QSize &size);

    /// The arrangement as a record of 18 + 4 x paneCount() bytes.
    QByteArray saveState() const;
    /// Applies a record saved from a view with the same number of panes; false, with nothing changed
    /// and nothing emitted, for any other input.
    bool restoreState(const QByteArray &state);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    /// Repaints.
    void onThemeUpdated() override;

Q_SIGNALS:
    void orientationChanged(Qt::Orientation orientation);
    void resizingChanged(bool resizing);
    void handleWidthChanged(int width);
    void handleVisualThicknessChanged(int thickness);
    void fillPaneIndexChanged(int index);
    void defaultSizeHintChanged(QSize size);
    void defaultMinimumSizeHintChanged(QSize size);
    /// Emitted after a pane was added or removed, with the new number of panes.
    void paneCountChanged(int count);
    /// Emitted when @p pane was inserted at @p index and laid out, before paneCountChanged().
    void paneAdded(int index, QWidget *pane);
    /// Emitted when the pane at @p index was removed, before paneCountChanged(); @p pane is null when the
    /// widget was destroyed. A released pane is disposed of only after this signal.
    void paneRemoved(int index, QWidget *pane);
    /// Emitted when a pane's minimum, maximum or fill flag is set to a new value, by every
    /// setPanePreferredSize() call, and by setFillPaneIndex() for a valid index. Not emitted by handle
    /// moves or restoreState().
    void paneConfigurationChanged(int index);
    /// Emitted when a pane's preferred length changes through setPanePreferredSize() or a handle move;
    /// @p size is the pane's new preferred length. Not emitted by restoreState().
    void paneSizeChanged(int index, int size);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    friend class detail::SplitViewPrivate;
    std::unique_ptr<detail::SplitViewPrivate> const d_ptr;
};

} // namespace velora::collections

Q_DECLARE_METATYPE(velora::collections::SplitViewPaneOptions)
