#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace velora::navigation {

/*!
    One header of a Pivot: a plain value with public fields, copied in and out of the control. A header
    without an accessible name is announced by its text.
*/
struct VELORA_EXPORT PivotItem
{
    PivotItem();
    PivotItem(const QString &header);
    PivotItem(const QString &header, const QString &iconGlyph, bool enabled = true,
        const QVariant &data = QVariant(), const QString &accessibleName = QString());

    /// The text of the header.
    QString header;
    /// One icon-font glyph drawn before the text; empty draws no icon.
    QString iconGlyph;
    /// A disabled header is drawn dimmed and is never selected or focused.
    bool enabled = true;
    /// The application's payload; the control never reads it.
    QVariant data;
    /// Replaces the header text in what assistive technology announces when not empty.
    QString accessibleName;
};

} // namespace velora::navigation

Q_DECLARE_METATYPE(velora::navigation::PivotItem)
