#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

// The file dialogs through which the program asks for a file's name. A name
// set beforehand answers the next dialog in its place (the tests set one;
// an empty name is a cancelled dialog).
class FileChooser
{
  public:
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                   QFileDialog::Options options = {});

    static void setNextFileName(const QString& name);
    // Forgets a name that no dialog took.
    static void clearNextFileName();
};
