#pragma once
// One frame's input as text: the changes from the frame before, as space-free tokens, so that
// a recording holds only what a player changed (most frames change nothing at all).
//
//   k+NAME k-NAME   a key went down / came up        b+NAME b-NAME  a virtual button
//   a=NAME:F a-NAME an axis held at F / let go       p=NAME:F p-NAME a gamepad stick's axis
//   m=F,F           the mouse's motion this frame    x=F,F          the mouse's position
//   t=TEXT          the text typed this frame        d=0|1          keyboard and mouse / gamepad
//   u=T;T...        the touches, each ID,X,Y,DX,DY,PHASE
//
// Names and text are percent-escaped (spaces, '%', '=', ':', ',', ';' and bytes outside
// printable ASCII become %XX); numbers are hexadecimal floats, which read back to the same bits.

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace dm::record {

std::string Escape(std::string_view text);
// False on a malformed escape.
bool Unescape(std::string_view text, std::string& out);
std::string HexFloat(float value);
bool ParseHexFloat(std::string_view text, float& out);

// The tokens that turn `before` into `after`; none when the frames are the same.
std::vector<std::string> EncodeInputChange(const InputFrame& before, const InputFrame& after);
// Applies one token to `frame`; returns an error text or empty.
std::string ApplyInputToken(std::string_view token, InputFrame& frame);

}  // namespace dm::record
