#pragma once

#include <QIcon>
#include <QSize>

class QPushButton;
class QWidget;

// An icon of the program's image collection, by its file name.
QIcon collectionIcon(const char* name);

// A push button as the forms make them: named, fixed size policy, held
// between a minimum and a maximum size, with an icon of the collection
// beside its text (none when icon is null). Auto-default is left as Qt sets
// it; the forms that want it off say so.
QPushButton* makeFormButton(QWidget* parent, const char* name, const char* icon, QSize minimum,
                            QSize maximum);
