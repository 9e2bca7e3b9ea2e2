// Keeps the fixture-writer library non-empty while it has no other sources.
int HvtToolsAnchor = 0;
