"""Build-time pipeline that turns pinned public data into the app's assets."""
