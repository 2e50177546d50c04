#pragma once

// Marks the exchanges a thread makes while one lives as routine (a poll's):
// the HTTP channel then writes no INFO line for each of them, so a poll that
// changes nothing leaves nothing in the log. Failures are logged as always,
// and the poll logs what it changes itself. Scopes nest.
class VelkRoutineExchanges {
 public:
  VelkRoutineExchanges();
  ~VelkRoutineExchanges();
  VelkRoutineExchanges(const VelkRoutineExchanges&) = delete;
  VelkRoutineExchanges& operator=(const VelkRoutineExchanges&) = delete;
  // Whether the calling thread is inside such a scope.
  static bool active();
};
