/*
 * Gives the forms one way to name images of the resource collection and to build their fixed-size
 * buttons. makeFormButton calls collectionIcon only when an icon name is given.
 */
#include "formbutton.h"

#include <QPushButton>
#include <QString>

QIcon collectionIcon(const char* name)
{
    // The name is read as Latin-1 and put under the collection's folder, so "start.png" becomes
    // ":/images/start.png".
    return QIcon(QStringLiteral(":/images/%1").arg(QLatin1String(name)));
}

QPushButton* makeFormButton(QWidget* parent, const char* name, const char* icon, QSize minimum, QSize maximum)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setMinimumSize(minimum);
    b->setMaximumSize(maximum);
    if (icon)
        b->setIcon(collectionIcon(icon));
    return b;
}
