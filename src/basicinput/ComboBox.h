#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QPoint>
#include <QtWidgets/QComboBox>

#include <memory>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

namespace velora::textfields {
class LineEdit;
}

namespace velora::basicinput {

class ComboBoxPrivate;

/*!
    The single-selection drop-down. Items, current index, activated()/textActivated(), editable mode,
    insert policy and completer are Qt's; everything seen is the library's: a rounded box with the
    current text centred on its ink, a chevron that dips on a press, and a list card that opens in the
    window's overlay layer instead of Qt's popup window (at most six rows, as wide as the widest item).

    In editable mode the box hosts a frameless library line edit; editors set with setLineEdit() keep
    their own look and get the shared text-editing menu. The font follows `fontRole` until the
    application sets one with setFont(); a height the application fixed itself is kept.

    A press on the box while its list is open closes the list and leaves it closed. A wheel turn or key
    press over a box without focus goes to the parent instead of changing the selection.
*/
class VELORA_EXPORT ComboBox : public QComboBox, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Role of the box's font while the application has not set one. Default Body.
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// Horizontal padding of the text in pixels, -16,384 to 16,384. Default 11.
    Q_PROPERTY(int contentPaddingH READ contentPaddingH WRITE setContentPaddingH NOTIFY layoutChanged)
    /// Vertical padding of the text in pixels, -16,384 to 16,384. Default 4.
    Q_PROPERTY(int contentPaddingV READ contentPaddingV WRITE setContentPaddingV NOTIFY layoutChanged)
    /// Icon-font glyph of the chevron. Default the medium chevron down.
    Q_PROPERTY(QString chevronGlyph READ chevronGlyph WRITE setChevronGlyph NOTIFY chevronChanged)
    /// Pixel size of the chevron glyph, -16,384 to 16,384 (negative reserves no room). Default 12.
    Q_PROPERTY(int chevronSize READ chevronSize WRITE setChevronSize NOTIFY chevronChanged)
    /// x: distance from the right edge to the glyph's right edge; y: moves the glyph down. Each -16,384
    /// to 16,384. Default (11, 0).
    Q_PROPERTY(QPoint chevronOffset READ chevronOffset WRITE setChevronOffset NOTIFY chevronChanged)
    /// Gap in pixels between the box and the list card, -16,384 to 16,384. Default 8.
    Q_PROPERTY(int popupOffset READ popupOffset WRITE setPopupOffset NOTIFY layoutChanged)
    /// Progress of the press animation, 0 to 1; the chevron dips with sin(pi * progress). Stored as given
    /// while finite (NaN as 0, an infinity as the end it points to).
    Q_PROPERTY(double pressProgress READ pressProgress WRITE setPressProgress NOTIFY pressProgressChanged)

public:
    explicit ComboBox(QWidget *parent = nullptr);
    ~ComboBox() override;

    Typography::FontRole fontRole() const;
    void setFontRole(Typography::FontRole role);
    int contentPaddingH() const;
    void setContentPaddingH(int padding);
    int contentPaddingV() const;
    void setContentPaddingV(int padding);
    QString chevronGlyph() const;
    void setChevronGlyph(const QString &glyph);
    int chevronSize() const;
    void setChevronSize(int size);
    QPoint chevronOffset() const;
    void setChevronOffset(const QPoint &offset);
    int popupOffset() const;
    void setPopupOffset(int offset);
    double pressProgress() const;
    void setPressProgress(double progress);

    /// Sets a font that theme changes keep, until setFontRole() is called.
    void setFont(const QFont &font);
    /// Switches editable mode, hosting a frameless library line edit while on.
    void setEditable(bool editable);
    /// Hosts \a edit as the editor (making the box editable); null is ignored. An editor that another
    /// parent takes, or that is deleted, leaves the box, which is then no longer editable.
    void setLineEdit(QLineEdit *edit);
    /// The current editor when it is a library line edit, else null.
    textfields::LineEdit *veloraLineEdit() const;

    void setModel(QAbstractItemModel *model) override;
    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void fontRoleChanged();
    void layoutChanged();
    void chevronChanged();
    void pressProgressChanged(double progress);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class ComboBoxPopup;
    friend class ComboBoxPrivate;

    // Private so that Python subclasses do not hook it.
    void onThemeUpdated() override;
    void onPopupHidden();

    Q_DISABLE_COPY_MOVE(ComboBox)
    std::unique_ptr<ComboBoxPrivate> const d_ptr;
};

} // namespace velora::basicinput

namespace velora::compatibility {
/// Emits textActivated(\a text) on \a box; null does nothing.
VELORA_EXPORT void emitComboBoxTextActivated(QComboBox *box, const QString &text);
} // namespace velora::compatibility
