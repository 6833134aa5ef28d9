// Owner of the precompiled header the libraries share.
