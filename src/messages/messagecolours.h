/*
 * Maps each message role to one RGB colour, using a switch with a case for every listed role. A
 * role outside the switch, such as an integer cast to MessageRole, falls through to the final
 * return.
 */
#pragma once

#include "core/messagerole.h"

#include <QColor>

// The one place that gives each kind of message its colour.
inline QColor messageColour(MessageRole role)
{
    switch (role) {
    case MessageRole::Error:
        return {150, 10, 10};
    case MessageRole::NoReply:
    case MessageRole::InputError:
        return {100, 10, 10};
    case MessageRole::AccessDenied:
        return {180, 30, 30};
    case MessageRole::AddressError:
        return {10, 10, 140};
    case MessageRole::IpTableError:
        return {10, 10, 160};
    case MessageRole::Warning:
        return {200, 0, 0};
    case MessageRole::Question:
        return {0, 0, 140};
    case MessageRole::VersionQuestion:
        return {0, 0, 120};
    case MessageRole::AboutText:
        return {0, 0, 127};
    case MessageRole::EditorLabel:
        return {0, 0, 255};
    }
    // A default-constructed QColor is invalid, so a role that no case names gets no real colour.
    return {};
}
