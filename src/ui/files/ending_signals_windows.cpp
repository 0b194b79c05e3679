// Windows ends a program without signals that a save could catch: nothing to take here yet.
