#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QStringView>
#include <QtCore/QtTypes>

#include <optional>

// The catalog's keys as constant data, written at build time by src/res/icon_key_table.py from the
// embedded catalog JSON: painting finds a key's code point without reading that JSON.
namespace Typography::Icons::detail {

/// One icon name ("arrow_upload"): its characters in IconKeyTable::names and its keys, one per size.
struct IconStem
{
    quint32 nameOffset;
    quint32 nameLength;
    quint32 firstVariant;
    quint32 variantCount;
};

/// One key of an icon: its designed size (the key's plain decimal digits) and its code point.
struct IconVariant
{
    char32_t codepoint;
    quint32 size;
};

/*!
    Icons sorted by name, each with its keys by ascending size. A name is found by its FNV-1a hash in
    slots (a power of two of them, linear probing; 0 is an empty slot, n the stem n - 1); byCodepoint
    lists the variant indexes by ascending code point. Code points are unique.
*/
struct IconKeyTable
{
    const char *names;
    const IconStem *stems;
    quint32 stemCount;
    const IconVariant *variants;
    quint32 variantCount;
    const quint32 *slots;
    quint32 slotCount;
    const quint32 *byCodepoint;

    /// The stem whose name is @p name exactly.
    std::optional<quint32> findStem(QStringView name) const;
    /// The variant of @p stem whose size digits are @p digits exactly.
    std::optional<quint32> findVariant(quint32 stem, QStringView digits) const;
    /// The variant whose code point is @p codepoint.
    std::optional<quint32> findCodepoint(char32_t codepoint) const;
    /// The stem a variant belongs to.
    quint32 stemOf(quint32 variant) const;

    QLatin1StringView name(quint32 stem) const
    {
        return QLatin1StringView(names + stems[stem].nameOffset, qsizetype(stems[stem].nameLength));
    }
};

/// The table of the catalog built into the library.
const IconKeyTable &bundledIconKeys();

} // namespace Typography::Icons::detail
