#pragma once

// What of the log reaches the console. Every entry goes to the daily file;
// entries whose flag is not among `flags` (a set of VelkLogFlag) skip the
// console (stderr). Default: every flag. Any thread.
void velkLogSetConsoleFlags(int flags);
