#pragma once

namespace vantorel::vlu {

class KeyboardServices;
class MessageBox;

// The help editor's list of keys in a message box placed against the
// cursor. It stays until a key is waiting and then goes without taking the
// key, so that the key goes on to the line being edited.
void ShowEditorKeyHelp(MessageBox& box, KeyboardServices& keys);

}  // namespace vantorel::vlu
