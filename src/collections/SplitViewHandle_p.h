#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace velora::collections {
class SplitView;
}

namespace velora::collections::detail {

/*!
    The focusable widget over one handle strip of a SplitView: keyboard moves, the focus pill and an
    accessible object with a value. Mouse input passes through to the view below. The view creates,
    numbers, places and removes these.
*/
class SplitViewHandle : public QWidget
{
    Q_OBJECT

public:
    SplitViewHandle(SplitView *view, int index);

    /// The view while the handle is still its child; null once detached or moved into another window.
    SplitView *view() const;
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    /// Cuts the handle loose from its view before it is deleted later: it then answers as a handle
    /// without a view.
    void detachFromView();

    int currentValue() const;
    int minimumValue() const;
    int maximumValue() const;
    int leadingPaneIndex() const;
    int trailingPaneIndex() const;
    void setValue(int value);
    void stepBy(int delta);

    void resetSemanticSnapshot();
    /// True when value or range differ from the last snapshot; @p actionsChanged tells whether the
    /// availability of the decrease or increase action changed. The snapshot takes the current numbers.
    bool consumeSemanticChange(bool *actionsChanged);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_view;
    int m_index = -1;
    int m_snapshotValue = 0;
    int m_snapshotMinimum = 0;
    int m_snapshotMaximum = 0;
};

} // namespace velora::collections::detail
