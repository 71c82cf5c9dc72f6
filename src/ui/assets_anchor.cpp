// Anchors the resource objects of the program assets.
