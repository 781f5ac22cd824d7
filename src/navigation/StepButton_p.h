#pragma once

#include "basicinput/Button.h"
#include "navigation/Stepper.h"
#include "scrolling/ScrollView.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtGui/QColor>

class QVariantAnimation;

namespace velora::textfields {
class Label;
}

namespace velora::navigation::detail {

/// Linear interpolation of the four colour channels; @p t is not clamped.
QColor blend(const QColor &from, const QColor &to, double t);

/// Gives @p widget the geometry @p rect, sending only the events of what changes: nothing when it already
/// has it, and no move event when only its size changes.
void placeWidget(QWidget *widget, const QRect &rect);

/*!
    How much the parts of a step that hold text grow at larger font scales: the marker with its number,
    the title line and the description line, each by as much as its line of text grew. All 0 at font
    scale 1, where the step has its fixed sizes.
*/
struct StepGrowth
{
    StepGrowth() = default;
    explicit StepGrowth(const VeloraElement &element);

    int marker = 0;
    int title = 0;
    int description = 0;
};

/*!
    One step of a Stepper: paints the marker (number or glyph) over the subtle button surface and
    carries the title and description labels. Its item copy, number, orientation, checked and enabled
    states belong to the stepper; a click never toggles the checked state.
*/
class StepButton final : public basicinput::Button
{
    Q_OBJECT

public:
    StepButton(QWidget *parent, Stepper *stepper);
    ~StepButton() override;

    /// Applies the item to the labels and colours and starts the marker transition (or jumps to its
    /// end when not @p animated, hidden or with animation off).
    void refresh(bool animated);
    void layoutLabels();

    /// The marker box at rest (32 × 32 at font scale 1) and its centre, in button coordinates.
    QRectF markerBox() const;
    QPointF markerCentre() const;

    QPointer<Stepper> stepper;
    StepperItem item;
    int stepNumber = 1;
    Qt::Orientation orientation = Qt::Horizontal;
    bool animationEnabled = true;
    // Guarded: an application may move or delete one; the step then goes on without it.
    QPointer<textfields::Label> titleLabel;
    QPointer<textfields::Label> descriptionLabel;
    QVariantAnimation *markerAnimation = nullptr;
    double emphasis = 0.0;
    double completion = 0.0;
    double emphasisFrom = 0.0;
    double emphasisTo = 0.0;
    double completionFrom = 0.0;
    double completionTo = 0.0;
    QColor markerFill;
    QColor markerForeground;
    QColor fillFrom;
    QColor fillTo;
    QColor foregroundFrom;
    QColor foregroundTo;

    void onThemeUpdated() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void nextCheckState() override;

private:
    void applyTransition(double t);
    void showDescription(bool shown);
    /// @p label while it is still this step's child, else null.
    textfields::Label *ownLabel(textfields::Label *label) const;

    bool m_built = false;
    /// What the marker and the labels grew by, measured on every theme change.
    StepGrowth m_growth;
};

/// The scroll view's content: the parent of the step buttons, painting the connectors between them.
class StepTrack final : public QWidget
{
    Q_OBJECT

public:
    explicit StepTrack(Stepper *stepper);

    // Guarded: an application may move the track into another window and delete the stepper.
    QPointer<Stepper> stepper;
    QList<StepButton *> buttons;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A scroll view whose viewport stays transparent across theme changes.
class StepScrollView final : public scrolling::ScrollView
{
    Q_OBJECT

public:
    using ScrollView::ScrollView;
    void onThemeUpdated() override;
};

} // namespace velora::navigation::detail
