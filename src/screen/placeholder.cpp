// Defines a single global integer that starts at zero.
int placeholder_screen = 0;
