#pragma once

#include <QtGui/QIcon>
#include <QtCore/QString>

/*!
    The icon of an icon catalog key ("ic_velora_add_20_regular") for the places that take a QIcon: list
    models, actions. The library's FontIcon draws it when it is painted, so it stays sharp at every
    device pixel ratio and takes the text colour of the theme in force then; a theme change needs no
    new icons. The catalog picks the design nearest the size it is drawn at.
*/
QIcon glyphIcon(const QString &key);
