#pragma once

#include <zuzezuza/textfields/LineEdit.h>

#include <memory>

namespace velora::textfields {

class PasswordBoxPrivate;

/*!
    The password field: a LineEdit in password echo mode with an optional header above a 32 px input
    area and a reveal button that shows the password only while it is held ("peek").

    The reveal mode decides whether the password can be seen at all. Unless it is Visible, the box
    never hands its text to the clipboard or to a drag, not even while peeking.
*/
class VELORA_EXPORT PasswordBox : public LineEdit
{
    Q_OBJECT
    /// The password; the line edit's text.
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    /// Text drawn above the input; empty (no header line) by default.
    Q_PROPERTY(QString header READ header WRITE setHeader NOTIFY headerChanged)
    /// Peek (default), Hidden or Visible.
    Q_PROPERTY(PasswordRevealMode passwordRevealMode READ passwordRevealMode WRITE setPasswordRevealMode
            NOTIFY passwordRevealModeChanged)

public:
    enum PasswordRevealMode : int {
        Peek = 0, ///< shown while the reveal button is held
        Hidden = 1, ///< never shown, no button
        Visible = 2, ///< always shown, no button
    };
    Q_ENUM(PasswordRevealMode)

    explicit PasswordBox(QWidget *parent = nullptr);
    ~PasswordBox() override;

    QString password() const;
    QString header() const;
    void setHeader(const QString &header);
    PasswordRevealMode passwordRevealMode() const;
    void setPasswordRevealMode(PasswordRevealMode mode);

    /// At least 160 px wide; as high as the header and the input area.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void setPassword(const QString &password);

Q_SIGNALS:
    void passwordChanged(const QString &password);
    void headerChanged();
    void passwordRevealModeChanged();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onThemeUpdated() override;

    Q_DISABLE_COPY_MOVE(PasswordBox)
    friend class PasswordBoxPrivate;
    std::unique_ptr<PasswordBoxPrivate> const d_ptr;
};

} // namespace velora::textfields
