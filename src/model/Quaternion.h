// Rotation quaternions, float[4] (x, y, z, w): composing two rotations and the rotation matrix of
// one. The view's trackball builds on these, and the export turns positions back by them.
#pragma once

// dest = the rotation q1 followed by q2 (dest may be q1 or q2). Every 98th call of the process
// renormalises the result, so that a long spin does not drift in length.
void kx_add_quats(const float q1[4], const float q2[4], float dest[4]);
// Divides each component by the sum of the squares of the four.
void kx_normalize_quat(float q[4]);
// The rotation matrix of q, used as given (not normalised first).
void kx_build_rotmatrix(float m[4][4], const float q[4]);
// Sets the renormalisation counter (tests).
void kx_set_quat_counter(int value);
