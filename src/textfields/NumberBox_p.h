#pragma once

#include "textfields/NumberBox.h"
#include "textfields/LineEdit_p.h"

#include <QtCore/QRect>

#include <limits>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace velora::basicinput {
class RepeatButton;
}

namespace velora::textfields {

namespace detail {

/// a equals b, or both are finite and no more than 1e-12 apart.
bool nearlyEqual(double a, double b);
/// Like nearlyEqual(), with NaN equal to NaN.
bool sameValue(double a, double b);

} // namespace detail

class NumberBoxPrivate
{
public:
    static constexpr int kMinimumWidth = 124;
    static constexpr int kContentMargin = 8;
    static constexpr int kContentMarginVertical = 4;
    static constexpr int kClearButtonOffsetX = 4;

    explicit NumberBoxPrivate(NumberBox *owner);

    // Value logic.
    bool parseInputText(const QString &text, double *value) const;
    double normalizedStepStart() const;
    QString formatValue(double value) const;
    double normalizeValue(double value) const;
    double applyFormatStep(double value) const;
    void setFormattedText(const QString &text);
    bool setValueInternal(double value, bool updateText, bool keepTextWhenNoValue);
    void setInvalidValueFromText();
    /// Whether the text is other than the box last wrote: typed, pasted, or set by the application.
    bool textEdited() const;
    /*!
        The value the edited text stands for, snapped and clamped as a commit would make it: what a
        step starts from, since the user sees that number and not the last committed one. False when
        the text is the box's own or does not parse; @p result is then left alone.
    */
    bool typedValue(double *result) const;
    /// Commits the text when it was edited: text the box wrote itself is the value already, and reading
    /// it back would round the value to the digits shown.
    void commitEditedInput();

    // Chrome.
    int inputTop() const;
    QRect inputRect() const;
    int inputHeight() const;
    int totalPreferredHeight() const;
    void updateHeight();
    int inlineSpinnerWidth() const;
    int compactExpandedSpinnerWidth() const;
    bool hasSpinnerButtonsVisible() const;
    void initializeSpinnerButtons();
    void updateHeaderTextMargins();
    void updateTextMarginsForChrome();
    void updateChildGeometry();
    void updateSpinnerState();
    void updateSpinButtonIcons();
    void paintHeader(QPainter &painter);
    void paintInputFrame(QPainter &painter);

    NumberBox *const q;
    double value = std::numeric_limits<double>::quiet_NaN();
    double minimum = -std::numeric_limits<double>::infinity();
    double maximum = std::numeric_limits<double>::infinity();
    double smallChange = 1;
    double largeChange = 10;
    QString header;
    bool acceptsExpression = false;
    NumberBox::SpinButtonPlacementMode placement = NumberBox::SpinButtonPlacementMode::Hidden;
    QSize spinButtonSize { 24, 14 };
    QSize inlineSpinButtonSize { 24, 20 };
    int spinButtonRightMargin = 4;
    int compactSpinButtonReservedWidth = 14;
    int spinButtonSpacing = 2;
    int spinButtonTextGap = 2;
    int spinButtonIconSize = 10;
    int displayPrecision = -1;
    double formatStep = 0;
    /// The text the box last wrote for its value.
    QString writtenText;

    velora::detail::InnerWidget<basicinput::RepeatButton> upButton { q };
    velora::detail::InnerWidget<basicinput::RepeatButton> downButton { q };
    bool hovered = false;
    bool focused = false;
    bool inputPressed = false;
    bool spinButtonHovered = false;
    bool spinButtonPressed = false;
};

} // namespace velora::textfields
