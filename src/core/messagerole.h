#pragma once

// What a message is, which decides the colour it is shown in. Core names the
// role; the GUI maps it to a colour (messages/messagecolours.h).
enum class MessageRole {
    // Errors, shown in an error box.
    Error,        // a refusal or a failed operation
    NoReply,      // the unit did not answer in time
    AccessDenied, // a wrong password, or the unit refused the firmware
    InputError,   // a value typed into an editor is not accepted
    AddressError, // the address typed into the change-address dialog
    IpTableError, // the IP table editor's file and address errors
    // Warnings: a question whose answer may harm the unit.
    Warning,
    // Questions.
    Question,        // an ordinary yes/no question
    VersionQuestion, // the firmware version before an upload
    // Information.
    AboutText,   // the about window's text
    EditorLabel, // the configuration editor's highlighted labels
};
