"""The installation's own marker files; the catalogue contributors add the data the catalogues name."""


def contribute(installation):
    pass
