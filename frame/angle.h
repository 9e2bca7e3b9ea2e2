// 2π as the game keeps it, and the once-a-frame wrap of an angle. Angles are
// radians held as floats; 2π is the double 6.283185307179586, so a float
// angle is widened to compare with it, corrected in double and stored back as
// a float. (Only a few rules use the float 6.2831855 instead; they say so.)
#pragma once

inline constexpr double TwoPi = 6.283185307179586;

// One correction into 0..2π: above 2π it loses 2π, below 0 it gains 2π.
inline void WrapAngleOnce(float &angle) {
  if (angle > TwoPi) angle = (float)(angle - TwoPi);
  else if (angle < 0) angle = (float)(angle + TwoPi);
}
