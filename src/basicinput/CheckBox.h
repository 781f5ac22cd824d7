#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtWidgets/QCheckBox>

#include <memory>

namespace velora::basicinput {

class CheckBoxPrivate;

/*!
    The library's check box: Qt's QCheckBox logic (check state, tri-state, signals, Space key) with the
    library's sizing, painting and check animation. The box sits at the leading edge, `boxMargin` in from
    it, the text follows after `textGap`; both mirror in right-to-left layouts. A focus ring appears only
    after focus arrived from the keyboard.

    The font is the Body role font and follows the theme's font scale and family, until the application
    sets a font of its own (setFont() or any font change the check box did not make), which then stays.
*/
class VELORA_EXPORT CheckBox : public QCheckBox, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Opacity and scale progress of the check glyph, 1 at rest; animated 0 to 1 after a user click.
    Q_PROPERTY(double checkProgress READ checkProgress WRITE setCheckProgress NOTIFY checkProgressChanged)
    /// Side of the box in pixels, -16,384 to 16,384. Default 20.
    Q_PROPERTY(int boxSize READ boxSize WRITE setBoxSize NOTIFY boxSizeChanged)
    /// Space between the leading edge and the box, and after the text, in pixels, -16,384 to 16,384.
    /// Default 8.
    Q_PROPERTY(int boxMargin READ boxMargin WRITE setBoxMargin NOTIFY boxMarginChanged)
    /// Space between the box and the text in pixels, -16,384 to 16,384. Default 8.
    Q_PROPERTY(int textGap READ textGap WRITE setTextGap NOTIFY textGapChanged)
    /// Whether hovering paints a subtle background behind the whole control. Default false.
    Q_PROPERTY(bool hoverBackgroundEnabled READ hoverBackgroundEnabled WRITE setHoverBackgroundEnabled NOTIFY
            hoverBackgroundEnabledChanged)

public:
    explicit CheckBox(const QString &text, QWidget *parent = nullptr);
    explicit CheckBox(QWidget *parent = nullptr);
    ~CheckBox() override;

    double checkProgress() const;
    /// Stored as given while finite (NaN as 0, an infinity as the end of 0 .. 1 it points to), without
    /// comparison or signal; repaints.
    void setCheckProgress(double progress);

    int boxSize() const;
    void setBoxSize(int size);

    int boxMargin() const;
    void setBoxMargin(int margin);

    int textGap() const;
    void setTextGap(int gap);

    bool hoverBackgroundEnabled() const;
    void setHoverBackgroundEnabled(bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Takes the Body font of the new tokens unless the application set a font, re-lays out and repaints.
    void onThemeUpdated() override;

Q_SIGNALS:
    void boxSizeChanged();
    void boxMarginChanged();
    void textGapChanged();
    void hoverBackgroundEnabledChanged();
    void checkProgressChanged(double progress);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
    bool hitButton(const QPoint &pos) const override;

private:
    Q_DISABLE_COPY_MOVE(CheckBox)

    friend class CheckBoxPrivate;
    std::unique_ptr<CheckBoxPrivate> const d_ptr;
};

} // namespace velora::basicinput
