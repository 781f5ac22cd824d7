#pragma once

#include <zuzezuza/basicinput/Button.h>

#include <QtCore/QUrl>

#include <memory>

namespace velora::basicinput {

namespace detail {
class HyperlinkButtonAccessible;
}

class HyperlinkButtonPrivate;

/*!
    A text button that looks like a link and opens its URL with the desktop's URL handler when clicked.
    Sizing, fonts, the interaction properties and the keyboard focus indicator are those of Button; no
    icon is painted. Whether the link was opened (visited) is reported to assistive technology only, and is
    forgotten when the URL changes.
*/
class VELORA_EXPORT HyperlinkButton : public Button
{
    Q_OBJECT
    /// The link target; empty by default, and an invalid URL opens nothing.
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    /// Underlines the text while hovered; off by default.
    Q_PROPERTY(bool showUnderline READ showUnderline WRITE setShowUnderline NOTIFY showUnderlineChanged)

public:
    explicit HyperlinkButton(const QString &text = QString(), QWidget *parent = nullptr);
    HyperlinkButton(const QString &text, const QUrl &url, QWidget *parent = nullptr);
    ~HyperlinkButton() override;

    QUrl url() const;
    void setUrl(const QUrl &url);
    bool showUnderline() const;
    void setShowUnderline(bool show);

    void onThemeUpdated() override;

Q_SIGNALS:
    void urlChanged();
    void showUnderlineChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class detail::HyperlinkButtonAccessible;
    void openLink();

    Q_DISABLE_COPY_MOVE(HyperlinkButton)

    std::unique_ptr<HyperlinkButtonPrivate> const d_ptr;
};

} // namespace velora::basicinput
