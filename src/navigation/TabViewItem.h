#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace velora::navigation {

/*!
    One tab of a TabView: a plain value with public fields. A tab without an accessible name is
    announced by its text.
*/
struct VELORA_EXPORT TabViewItem
{
    TabViewItem();
    explicit TabViewItem(const QString &itemText);
    TabViewItem(const QString &itemText, const QString &itemIconGlyph, bool itemClosable = true,
        bool itemEnabled = true, const QVariant &itemData = QVariant(),
        const QString &itemAccessibleName = QString());

    /// The title shown in the tab.
    QString text;
    /// One icon-font glyph shown before the title; empty shows no icon.
    QString iconGlyph;
    /// Whether the tab shows a close button and can be closed (also needs the view's tabsClosable).
    /// Default true.
    bool closable = true;
    /// A disabled tab is never selected, focused or closed.
    bool enabled = true;
    /// The application's payload; the view never reads it.
    QVariant data;
    /// The name assistive technology announces; empty announces the text.
    QString accessibleName;
};

} // namespace velora::navigation
