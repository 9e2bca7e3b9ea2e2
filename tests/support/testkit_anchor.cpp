// Keeps the test helper library non-empty while it has no other sources.
int HvtTestkitAnchor = 0;
