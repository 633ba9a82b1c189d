#pragma once

// An angle in radians, kept in (-pi, pi] by Normalize.
struct TAngle {
  double angle = 0;

  // Brings the angle into (-pi, pi]; an infinite or undefined angle becomes 0.
  void Normalize();
  void SetDegrees(int degrees);
  // The direction of the vector (dx, dy); 0 for the zero vector.
  static TAngle FromVector(double dx, double dy);
  void SetFromVector(double dx, double dy) { *this = FromVector(dx, dy); }

  // a - b the short way round when the signs differ, normalised.
  static TAngle Difference(TAngle a, TAngle b);
  // target becomes target - this, as Difference computes it but without the final normalisation.
  void SubtractFrom(TAngle& target) const;
};
