#pragma once

#include <QDialog>

// The IP table editor.
class IPtable : public QDialog
{
    Q_OBJECT
public:
    explicit IPtable(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags fl = {});
};
