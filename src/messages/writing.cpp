#include "writing.h"

Writing::Writing(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "Writing"));
    setModal(modal);
}
