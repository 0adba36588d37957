#include "iptable.h"

IPtable::IPtable(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "IPtable"));
    setModal(modal);
}
