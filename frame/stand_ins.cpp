// Stand-ins for operations whose own code is not written yet. Each one does
// the least its callers need (nothing, or the neutral result). When the real
// operation is written, its stand-in here is deleted.
