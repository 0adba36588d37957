/*
 * Wraps the open and save file dialogs so that a name set in advance answers the next call
 * instead. The one pending name lives in a function-local static. Each dialog call takes it and
 * leaves the slot empty, so a set name answers exactly one call, whether open or save.
 */
#include "filechooser.h"

#include <optional>

namespace
{

std::optional<QString>& nextName()
{
    static std::optional<QString> name;
    return name;
}

std::optional<QString> takeNextName()
{
    std::optional<QString> name;
    // Swapping with an empty optional takes the name out and clears the static in a single step.
    name.swap(nextName());
    return name;
}

} // namespace

QString FileChooser::getOpenFileName(QWidget* parent, const QString& caption, const QString& filter)
{
    if (const std::optional<QString> name = takeNextName())
        return *name;
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString FileChooser::getSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                     QFileDialog::Options options)
{
    if (const std::optional<QString> name = takeNextName())
        return *name;
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter, nullptr, options);
}

void FileChooser::setNextFileName(const QString& name)
{
    nextName() = name;
}

void FileChooser::clearNextFileName()
{
    nextName().reset();
}
