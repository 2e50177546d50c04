#pragma once

// A test harness, not a feature: when the environment variable
// VELK_AUTOMATION names a script, its steps run on the main queue against
// the main window. Without the variable nothing happens.
//
// The script is a JSON object:
//
//   {
//     "report": "/path/report.txt",   // lines are appended here (optional)
//     "deadlineMs": 120000,            // the whole script (optional)
//     "steps": [
//       {"waitForScreen": "Framework_MainTabBarVC", "timeoutMs": 60000},
//       {"waitForScreen": "Framework_WelcomeVC", "absent": true},
//       {"waitForScreen": "Framework_LogonVC", "painted": true},
//       {"waitForSelectedTab": 2},
//       {"fill": "userNameTF", "text": "demo"},
//       {"fill": "verifyCodeTF", "textOf": "logonVerifyCode"},
//       {"tap": "logonBtn"},
//       {"tap": "replaceBtn", "inRow": "单号：10000003"},
//       {"pressReturn": "newsSearchField"},
//       {"focus": "tx_commdityID"},
//       {"tapTab": 3},
//       {"tapRow": "华东商品现货市场"},
//       {"dragRow": "铜", "to": "白银"},
//       {"tapSegment": "tradeModeSegmentedControl", "index": 1},
//       {"pullUp": "tradeQueryTable"},
//       {"waitForText": "currentCapital", "pattern": "[0-9]"},
//       {"waitForTextChange": "curPriceLabel"},
//       {"waitForVisible": "quotationFeedNotice", "absent": false},
//       {"screenshot": "/path/tabs.png"},
//       {"waitForFile": "/path/go", "timeoutMs": 60000},
//       {"reportScreen": true},
//       {"layoutTour": "/path/folder", "settleMs": 300, "size": "375x667", "interaction": true,
//        "stops": "Framework_MainTab"},
//       {"measureStalls": true},
//       {"reportStall": "relogon"},
//       {"report": "a line"},
//       {"closeWindow": true, "afterMs": 300},
//       {"quit": 0, "afterMs": 300}
//     ]
//   }
//
// Screens: the window's root, the children it shows (selected tab, top of a
// navigation stack, ...) and what is presented over them, root first. A name
// matches a screen by its class name (with or without namespace), its Qt
// class name, its object name or its storyboard identifier.
// "waitForScreen" waits until some screen matches ("absent": until none
// does; "painted": until one matches and has been drawn, i.e. a paint of its
// view or of a widget in it has run since the script began: the start-up
// benchmark ends at the screen's first frame); "waitForSelectedTab" until the first tab bar controller among the
// screens has that tab selected; "fill" and "tap" wait until a visible, enabled widget of that object
// name exists ("inRow": one inside the visible table row showing a label
// with exactly that text); "waitForFile" until the file exists (the test's signal). Every
// wait ends after "timeoutMs" (default 10000). "reportScreen" writes
// "screen A > B > C" (the class names) and "storyboard NAME/IDENTIFIER" of
// the root screen when a storyboard made it, else "storyboard (none)".
// "focus" begins editing the text field of that object name, as a tap on it
// does (a field whose picker chooses on the first tap), typing nothing.
// "pressReturn" presses the return key of the text field of that object
// name (a search field's search key). "fill" acts as the user on the application's text fields (editing begins,
// one key press per character); instead of "text", "textOf" names a value
// only the running screen knows: "logonVerifyCode" is the verify code the
// logon screen drew last (waited for until there is one). "tapTab" taps a
// tab of the first tab bar controller among the screens (as the bar does).
// "tapRow" waits for a visible table row or collection item showing a label
// with exactly that text and taps it, or for a row of that title in an open
// picker (a field's input view) and chooses it. "dragRow" drags the row showing that
// text by its reorder handle to the place of the row showing "to" (a table in
// editing mode). "tapSegment" taps segment "index" of the visible segmented
// control of that object name. "pullUp" scrolls the visible list of that
// object name to its end and pulls it past it (its load-more footer runs).
// "waitForText" waits until a visible
// widget of that object name (label, field that is no password, button)
// shows a text matching the regular expression "pattern"; the text is
// written to the report ("absent": until no visible one does).
// "waitForTextChange" notes the texts the visible widgets of that object
// name show when the step begins and waits until one of them shows another;
// both texts are written to the report.
// "waitForVisible" waits until a widget of that object name is visible
// ("absent": until none is).
// written to the report. "layoutTour" visits every screen the storyboards
// and the trading modules' entries make, at each phone size (or the one
// "size" names), with the layout
// check (platform/ui/ScreenTour.h): a picture per visit under the folder
// ("<w>x<h>/<name>.png"), a line "tour <size> <name> <screen> <count>" per
// visit and "layout <size> <name> <screen>: <finding>" per finding. With
// "interaction", each screen is also used (platform/ui/InteractionCheck.h):
// "interaction <size> <name> <screen>: <finding>" per finding and at the end
// "interaction counts: N clicked, N scrolls, N turns, N findings"; "stops"
// limits the tour to the stops whose name begins with it. The check may be
// shared: "interactionPart": [k, n] uses every n-th stop from the k-th (0
// first) alone, and "interactionElsewhere": [prefixes] leaves out the stops
// whose names begin with one of them (another run checks those); the layout
// check still sees every stop.
// "measureStalls" starts the stall probe (app/StallProbe.h: an event posted
// to the main thread every 20 ms, waiting until the main thread's own loop
// takes it) at its first use and begins a measure; "reportStall" writes
// "stall <its text> <N> ms", the longest any of those events waited since
// the measure began, and begins the next.
// "quit" ends the event loop with that status, "closeWindow" closes the
// main window as the user does (the application quits as its last window
// goes); either after "afterMs" (default 0) while the client goes on.
// Steps run only while the main thread is at its own event loop, not inside
// the nested loop of a synchronous request. Every step writes "ok N ..." to
// the report; a failing step writes
// "failed N ...", the screens, and ends the process with status 3. A script
// that cannot be read ends it with status 64.

namespace platform::ui {
class Window;
}

namespace app {

// Starts the script of VELK_AUTOMATION, if set, for `window` (which must
// outlive the event loop). Main thread, before the event loop runs.
void startAutomationFromEnvironment(platform::ui::Window& window);

}  // namespace app
