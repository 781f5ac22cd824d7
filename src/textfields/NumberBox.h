#pragma once

#include <zuzezuza/textfields/LineEdit.h>

#include <QtCore/QSize>

#include <memory>

namespace velora::textfields {

class NumberBoxPrivate;

/*!
    A single-line numeric field. The text is committed into a double on Return or Enter, when focus
    leaves the box (not for its own context menu) and on editingFinished(); the committed number is
    snapped to `formatStep`, clamped to [`minimum`, `maximum`] and shown again in a canonical form.
    Only edited text is committed so: the text the box wrote for its value (up to 15 significant digits)
    is not read back, so a value set or typed keeps every digit until the user edits the text again.
    With `acceptsExpression` the text may be an arithmetic expression such as "2*(3+4)".

    NaN means "no value": an empty box, text that does not parse and any non-finite input. Unparsable
    text is kept as the user left it while the value becomes NaN.

    Up and Down step by `smallChange`, Page Up and Page Down by `largeChange`; two auto-repeating spin
    buttons, placed by `spinButtonPlacementMode`, step by `smallChange` as well. A step starts from the
    number the box shows: text the user typed that parses is taken (snapped and clamped) before the step,
    so Up over a typed 42 gives 43. Text that does not parse is stepped over from the committed value.
*/
class VELORA_EXPORT NumberBox : public LineEdit
{
    Q_OBJECT
    /// The committed value; NaN (the default) when there is none.
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    /// Lower bound; -infinity by default. Never above `maximum`.
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
    /// Upper bound; +infinity by default.
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
    /// Step of the arrow keys and spin buttons; positive and finite, 1 by default.
    Q_PROPERTY(double smallChange READ smallChange WRITE setSmallChange NOTIFY smallChangeChanged)
    /// Step of Page Up and Page Down; positive and finite, 10 by default.
    Q_PROPERTY(double largeChange READ largeChange WRITE setLargeChange NOTIFY largeChangeChanged)
    /// Text drawn above the input; empty (no header strip) by default.
    Q_PROPERTY(QString header READ header WRITE setHeader NOTIFY headerChanged)
    /// Whether committed text may be an arithmetic expression; off by default.
    Q_PROPERTY(bool acceptsExpression READ acceptsExpression WRITE setAcceptsExpression NOTIFY
            acceptsExpressionChanged)
    /// Hidden (default), Compact or Inline spin buttons.
    Q_PROPERTY(SpinButtonPlacementMode spinButtonPlacementMode READ spinButtonPlacementMode WRITE
            setSpinButtonPlacementMode NOTIFY spinButtonPlacementModeChanged)
    /// Size of each compact spin button, each side 1 to 16,384 pixels (smaller ignored); 24 x 14.
    Q_PROPERTY(QSize spinButtonSize READ spinButtonSize WRITE setSpinButtonSize NOTIFY spinButtonSizeChanged)
    /// Size of each inline spin button, each side 1 to 16,384 pixels (smaller ignored); 24 x 20.
    Q_PROPERTY(QSize inlineSpinButtonSize READ inlineSpinButtonSize WRITE setInlineSpinButtonSize NOTIFY
            inlineSpinButtonSizeChanged)
    /// Gap between the spin buttons and the right edge, 0 to 16,384 pixels; 4.
    Q_PROPERTY(int spinButtonRightMargin READ spinButtonRightMargin WRITE setSpinButtonRightMargin NOTIFY
            spinButtonRightMarginChanged)
    /// Stored and reported only; compact mode reserves the spin button width. 0 to 16,384 pixels; 14.
    Q_PROPERTY(int compactSpinButtonReservedWidth READ compactSpinButtonReservedWidth WRITE
            setCompactSpinButtonReservedWidth NOTIFY compactSpinButtonReservedWidthChanged)
    /// Gap between the two inline spin buttons, 0 to 16,384 pixels; 2.
    Q_PROPERTY(int spinButtonSpacing READ spinButtonSpacing WRITE setSpinButtonSpacing NOTIFY
            spinButtonSpacingChanged)
    /// Gap between the text and the spin buttons, 0 to 16,384 pixels; 2.
    Q_PROPERTY(int spinButtonTextGap READ spinButtonTextGap WRITE setSpinButtonTextGap NOTIFY
            spinButtonTextGapChanged)
    /// Pixel size of the chevron glyphs, 1 to 16,384 pixels (smaller ignored); 10.
    Q_PROPERTY(int spinButtonIconSize READ spinButtonIconSize WRITE setSpinButtonIconSize NOTIFY
            spinButtonIconSizeChanged)
    /// Decimals shown, 0 to 1,024; -1 (the default) shows up to 15 significant digits.
    Q_PROPERTY(int displayPrecision READ displayPrecision WRITE setDisplayPrecision NOTIFY
            displayPrecisionChanged)
    /// Grid that committed values snap to; 0 (the default) snaps nothing.
    Q_PROPERTY(double formatStep READ formatStep WRITE setFormatStep NOTIFY formatStepChanged)

public:
    enum class SpinButtonPlacementMode {
        Hidden = 0,
        Compact = 1,
        Inline = 2,
    };
    Q_ENUM(SpinButtonPlacementMode)

    explicit NumberBox(QWidget *parent = nullptr);
    ~NumberBox() override;

    double value() const;
    double minimum() const;
    void setMinimum(double minimum);
    double maximum() const;
    void setMaximum(double maximum);
    /// Both bounds at once; NaN in either is ignored, and a maximum below the minimum becomes it.
    void setRange(double minimum, double maximum);
    double smallChange() const;
    void setSmallChange(double change);
    double largeChange() const;
    void setLargeChange(double change);
    QString header() const;
    void setHeader(const QString &header);
    bool acceptsExpression() const;
    void setAcceptsExpression(bool accepts);
    SpinButtonPlacementMode spinButtonPlacementMode() const;
    void setSpinButtonPlacementMode(SpinButtonPlacementMode mode);
    QSize spinButtonSize() const;
    void setSpinButtonSize(const QSize &size);
    QSize inlineSpinButtonSize() const;
    void setInlineSpinButtonSize(const QSize &size);
    int spinButtonRightMargin() const;
    void setSpinButtonRightMargin(int margin);
    int compactSpinButtonReservedWidth() const;
    void setCompactSpinButtonReservedWidth(int width);
    int spinButtonSpacing() const;
    void setSpinButtonSpacing(int spacing);
    int spinButtonTextGap() const;
    void setSpinButtonTextGap(int gap);
    int spinButtonIconSize() const;
    void setSpinButtonIconSize(int size);
    int displayPrecision() const;
    void setDisplayPrecision(int precision);
    double formatStep() const;
    void setFormatStep(double step);

    /// At least 124 px wide; as high as the header and the 32 px input row.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    /// NaN or an infinite value clears the value and the text.
    void setValue(double value);
    /// Steps from the typed number when the text was edited and parses, else from the committed value
    /// (or from the start of the range when there is none). Nothing on a disabled or read-only box.
    void stepBy(double delta);
    /// Turns the current text into the value, as Return does for edited text; this commits unedited
    /// text too.
    void commitInput();

Q_SIGNALS:
    void valueChanged(double value);
    void minimumChanged(double minimum);
    void maximumChanged(double maximum);
    void smallChangeChanged(double change);
    void largeChangeChanged(double change);
    void headerChanged();
    void acceptsExpressionChanged(bool accepts);
    void spinButtonPlacementModeChanged(velora::textfields::NumberBox::SpinButtonPlacementMode mode);
    void spinButtonSizeChanged(const QSize &size);
    void inlineSpinButtonSizeChanged(const QSize &size);
    void spinButtonRightMarginChanged(int margin);
    void compactSpinButtonReservedWidthChanged(int width);
    void spinButtonSpacingChanged(int spacing);
    void spinButtonTextGapChanged(int gap);
    void spinButtonIconSizeChanged(int size);
    void displayPrecisionChanged(int precision);
    void formatStepChanged(double step);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(NumberBox)
    friend class NumberBoxPrivate;
    std::unique_ptr<NumberBoxPrivate> const d_ptr;
};

} // namespace velora::textfields
