#pragma once

// What of the log reaches the console. Every entry goes to the daily file;
// entries whose flag is not among `flags` (a set of VelkLogFlag) skip the
// console (stderr). Default: every flag. Any thread.
void velkLogSetConsoleFlags(int flags);

// From now on Qt's messages (the screen layer's warnings among them) are log
// entries: debug and info messages with those flags, warnings as WARN,
// critical and fatal ones as ERROR (a fatal one written at once, before Qt
// ends the process).
void velkLogTakeQtMessages();
